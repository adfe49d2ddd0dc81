#include "document/worktexts.h"

#include "document/editdocument.h"
#include "platform/cp932.h"
#include "platform/numbers.h"

namespace rk {

std::string WorkTypeName(int workType) {
    switch (workType) {
    case wtPlate:
        return Cp932("端子記銘板");
    case wtGridLabel:
        return Cp932("マス目ラベル");
    case wtLongLabelEdge:
        return Cp932("長尺ラベル(端)");
    case wtLongLabelCentre:
        return Cp932("長尺ラベル(中央)");
    default:
        return Cp932("マークチューブ");
    }
}

std::string WidthUnit(int workType) {
    return workType == wtTube ? Cp932("φ") : std::string("mm");
}

std::string WorkWidthText(double width) {
    return FormatFixed(width, 1);
}

bool GroupsAllowed(int workType) {
    return workType == wtPlate || workType == wtLongLabelEdge || workType == wtLongLabelCentre;
}

} // namespace rk
