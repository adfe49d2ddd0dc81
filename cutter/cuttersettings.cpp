#include "cuttersettings.h"

#include "components/inikv.h"
#include "document/settings.h"
#include "printer/printerport.h"

namespace rk::cutter {

CutterSettings LoadCutterSettings(const std::filesystem::path& iniFile) {
    TIniKv ini(iniFile, ddNone);
    Settings all;
    LoadSettings(ini, all);
    CutterSettings s;
    s.Revisions = {all.ThickRevision2_3, all.ThickRevision3_4, all.ThickRevision4_5,
                   all.ThickRevision5_6, all.ThickRevision6_7, all.ThickRevision7_8};
    s.Port = all.Port;
    // RK40Win keeps only the four speed indexes; this program also takes a
    // literal speed there, so the key is read as it stands.
    ini.Section = "Sirial";
    s.Baudrate = ini.ReadInt("Baudrate", 1);
    const WorkTypeSettings& tube = all.Work[wsTube];
    s.DefaultWidth = tube.DefaultWidth;
    s.DefaultPitch = tube.DefaultPitch;
    return s;
}

std::string CutterPortName(int portIndex) {
    return "COM" + std::to_string(ComPortNumber(portIndex));
}

} // namespace rk::cutter
