#include "plugins/common/importrun.h"

#include "document/nativebytes.h"
#include "platform/regularfile.h"
#include "plugins/common/importframe.h"
#include "plugins/common/importprogress.h"

#include <cstdio>
#include <memory>

namespace rk::import {

int LoadFramed(const char* path, PluginData* record, std::uint8_t workType, const FramedReader& read) {
    if (!path || !record) return -1;
    const std::unique_ptr<TCancelDialog> window = MakeProgressWindow();
    const std::filesystem::path file(path);
    // Only a regular file is read: a FIFO or a device named by mistake would
    // hold the host's window for as long as nothing comes.
    FilePtr stream = OpenRegularFileStream(file);
    if (!stream) {
        ShowOpenFailure();
        return -1;
    }
    ByteReader in(stream.get());
    if (read(in, *record, window.get()) != 0) return -1;
    SetDocumentName(*record, file);
    record->WorkType = workType;
    record->Relayout = 1;
    return 0;
}

} // namespace rk::import
