// A program of the suite saving a data set under a small file-size limit
// (ulimit -f): started the way every program starts, it must come through
// the save with its error message instead of being ended by the kernel.
//
//   sizelimitsave <target.rvf> <limit in bytes>
//
// Prints each message shown and, last, the save's status as a number; exits
// with 0 once it has done so.
#include "components/widgets/guardedapplication.h"
#include "document/savedocument.h"
#include "platform/cp932.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

class PrintedPrompts : public rk::Prompts {
public:
    int Message(const rk::MessageBoxRequest& request) override {
        std::printf("message: %s\n", request.text.toUtf8().constData());
        return request.DefaultAnswer();
    }
};

} // namespace

int main(int argc, char** argv) {
    PrintedPrompts prompts;
    rk::SetPrompts(&prompts);
    rk::GuardedApplication app(argc, argv, QStringLiteral("sizelimitsave"));
    if (argc != 3) return 2;

    rk::Settings settings;
    rk::EditDocument doc(settings, nullptr);
    doc.PreviewWidth = 600;
    doc.PreviewHeight = 200;
    doc.PanelWidth = 600;
    doc.WorkWidth = 4;
    doc.WorkPitch = 20;
    for (int i = 0; i < 200; ++i)
        doc.AppendLastPole(false)->AddPoleText("PIECE OF TEXT")->LineTag = '1';
    doc.Modified = 1;
    doc.Caption = rk::PathToCp932(argv[1]).value_or("");

    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(std::strtoull(argv[2], nullptr, 10));
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;

    const rk::SaveStatus status = rk::SaveDocument(doc, settings);
    std::printf("status: %d\n", int(status));
    std::fflush(stdout);
    return 0;
}
