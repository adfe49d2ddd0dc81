// The layer check on small checkouts of its own: an include is judged by the
// file the compiler would open, with the search path the compilation
// database gives the source, and every finding names the file and the line.
#include "support/tempdir.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace rk::test {
namespace {

// Every floor the check knows has to be there.
const char* const kFloors[] = {"platform", "components", "document", "printer", "plugins", "app",
                               "cutter",   "flash",      "glyphset", "app/inputbox", "app/properties"};

struct Checkout {
    std::map<std::string, std::string> files; // path inside the checkout: text
    std::vector<std::string> compiled;         // the sources in the compilation database
    std::vector<std::string> extraIncludes;    // -I folders inside the checkout, before the checkout itself
};

struct Outcome {
    int exitCode = -1;
    std::string output;
};

class LayerCheckTest : public ::testing::Test {
protected:
    Outcome Run(const Checkout& checkout, bool withDatabase = true) {
        const auto root = dir.path() / "src";
        for (const char* floor : kFloors)
            std::filesystem::create_directories(root / floor);
        for (const auto& [path, text] : checkout.files) {
            std::filesystem::create_directories((root / path).parent_path());
            test::WriteAll(root / path, text);
        }
        const auto database = dir.path() / "compile_commands.json";
        if (withDatabase) {
            std::string flags;
            for (const auto& folder : checkout.extraIncludes)
                flags += " -I" + (root / folder).string();
            flags += " -I" + root.string() + " -isystem /usr/include";
            std::ofstream json(database);
            json << "[\n";
            for (std::size_t i = 0; i < checkout.compiled.size(); ++i) {
                const auto source = (root / checkout.compiled[i]).string();
                json << "{\n  \"directory\": \"" << dir.path().string() << "\",\n"
                     << "  \"command\": \"/usr/bin/c++ -DX=\\\"y z\\\"" << flags << " -o x.o -c " << source
                     << "\",\n  \"file\": \"" << source << "\"\n}" << (i + 1 < checkout.compiled.size() ? "," : "")
                     << "\n";
            }
            json << "]\n";
        }
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(RK_CMAKE_COMMAND, {QString::fromStdString("-DSOURCE_DIR=" + root.string()),
                                       QString::fromStdString("-DCOMPILE_COMMANDS=" + database.string()),
                                       "-P", RK_CHECK_LAYERS});
        EXPECT_TRUE(cmake.waitForFinished(60000));
        return {cmake.exitStatus() == QProcess::NormalExit ? cmake.exitCode() : -1,
                cmake.readAll().toStdString()};
    }
    TempDir dir;
};

struct Case {
    const char* name;
    Checkout checkout;
    // Empty: the check passes. Otherwise each of these is in its report.
    std::vector<std::string> findings;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LayerCheckCases : public LayerCheckTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LayerCheckCases, JudgesTheIncludedFileAndNamesWhere) {
    const Case& c = GetParam();
    const Outcome outcome = Run(c.checkout);
    if (c.findings.empty()) {
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        EXPECT_EQ(outcome.output.find("across the layers:"), std::string::npos) << outcome.output;
    } else {
        EXPECT_NE(outcome.exitCode, 0) << outcome.output;
        for (const auto& finding : c.findings)
            EXPECT_NE(outcome.output.find(finding), std::string::npos) << finding << "\n" << outcome.output;
    }
}

const std::string kWorklist = "#pragma once\nint Worklist();\n";

INSTANTIATE_TEST_SUITE_P(
    Includes, LayerCheckCases,
    ::testing::Values(
        Case{"AngleIncludeThroughTheCheckoutRoot",
             {{{"plugins/rkt/reader.cpp", "// reader\n\n#include <app/newdata/logic/worklist.h>\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/rkt/reader.cpp"}},
             {"plugins/rkt/reader.cpp:3: #include <app/newdata/logic/worklist.h> is app/newdata/logic/worklist.h "
              "(plugins must not use app)"}},
        Case{"QuoteIncludeClimbingOutOfItsFolder",
             {{{"plugins/qn2/reader.cpp", "#include \"reader.h\"\n#include \"../../app/newdata/logic/worklist.h\"\n"},
               {"plugins/qn2/reader.h", "#pragma once\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/qn2/reader.cpp"}},
             {"plugins/qn2/reader.cpp:2:", "is app/newdata/logic/worklist.h (plugins must not use app)"}},
        Case{"HeaderReachedOnlyThroughAnotherHeader",
             {{{"plugins/qn2/reader.cpp", "#include \"plugins/qn2/local.h\"\n"},
               {"plugins/qn2/local.h", "#pragma once\n#include <vector>\n\n#include \"printer/frames.h\"\n"},
               {"printer/frames.h", "#pragma once\n"}},
              {"plugins/qn2/reader.cpp"}},
             {"plugins/qn2/local.h:4:", "is printer/frames.h (plugins must not use printer)"}},
        Case{"HeaderNoSourceReaches",
             {{{"printer/frames.cpp", "#include \"printer/frames.h\"\n"},
               {"printer/frames.h", "#pragma once\n"},
               {"printer/unused.h", "#pragma once\n#include <app/mainwindow.h>\n"},
               {"app/mainwindow.h", "#pragma once\n"}},
              {"printer/frames.cpp"}},
             {"printer/unused.h:2:", "(printer must not use app)"}},
        Case{"LinesCountedPastListSeparatorsAndBrackets",
             {{{"components/port.cpp", "int a[2] = {1, 2};\nint f() { return a[\n1]; }\n\n"
                                       "auto g = [] {};\n#  include \"document/pole.h\"\n"},
               {"document/pole.h", "#pragma once\n"}},
              {"components/port.cpp"}},
             {"components/port.cpp:6:", "(components must not use document)"}},
        Case{"TheInputBoxBelowTheEditorInsideTheProgram",
             {{{"app/inputbox/box.cpp", "#include \"app/editor/frame.h\"\n"},
               {"app/editor/frame.h", "#pragma once\n#include \"app/inputbox/box.h\"\n"},
               {"app/inputbox/box.h", "#pragma once\n"}},
              {"app/inputbox/box.cpp"}},
             {"app/inputbox/box.cpp:1:", "(app/inputbox must not use app/editor)"}},
        // Found as the compiler finds them, these stay inside their floor.
        Case{"TextThatLooksAcrossButResolvesBesideTheIncluder",
             {{{"plugins/qn2/reader.cpp", "#include \"app/names.h\"\n"},
               {"plugins/qn2/app/names.h", "#pragma once\n"},
               {"app/names.h", "#pragma once\n"}},
              {"plugins/qn2/reader.cpp"}},
             {}},
        // The first folder of the search path that has the header wins.
        Case{"AngleIncludeFoundInTheFloorsOwnFolderFirst",
             {{{"plugins/rkt/reader.cpp", "#include <names.h>\n"},
               {"plugins/rkt/inc/names.h", "#pragma once\n"},
               {"app/names.h", "#pragma once\n"}},
              {"plugins/rkt/reader.cpp"},
              {"plugins/rkt/inc", "app"}},
             {}},
        Case{"AngleIncludeFoundInTheProgramsFolderFirst",
             {{{"plugins/rkt/reader.cpp", "#include <names.h>\n"},
               {"plugins/rkt/inc/names.h", "#pragma once\n"},
               {"app/names.h", "#pragma once\n"}},
              {"plugins/rkt/reader.cpp"},
              {"app", "plugins/rkt/inc"}},
             {"plugins/rkt/reader.cpp:1: #include <names.h> is app/names.h (plugins must not use app)"}},
        Case{"IncludesDownTheFloorsAndSystemHeaders",
             {{{"plugins/rkt/reader.cpp", "#include <document/pole.h>\n#include \"platform/files.h\"\n"
                                          "#include <string>\n#include \"nowhere.h\"\n"},
               {"document/pole.h", "#pragma once\n#include \"platform/files.h\"\n"},
               {"platform/files.h", "#pragma once\n"},
               {"app/main.cpp", "#include <printer/frames.h>\n#include \"document/pole.h\"\n"},
               {"printer/frames.h", "#pragma once\n#include <document/pole.h>\n"}},
              {"plugins/rkt/reader.cpp", "app/main.cpp"}},
             {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerCheckTest, WithoutACompilationDatabaseItFailsInsteadOfPassing) {
    const Outcome outcome = Run({{{"platform/files.cpp", "#include \"platform/files.h\"\n"}}, {}}, false);
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find("no compilation database"), std::string::npos) << outcome.output;
}

TEST_F(LayerCheckTest, ADatabaseWithNoSourceOfTheCheckoutFails) {
    const Outcome outcome = Run({{{"platform/files.cpp", "\n"}}, {}});
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find("no source of"), std::string::npos) << outcome.output;
}

} // namespace
} // namespace rk::test
