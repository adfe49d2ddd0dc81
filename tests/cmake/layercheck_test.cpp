// The layer check on small checkouts of its own, compiled for real: each
// case's sources are built by ninja with the compiler's dependency output,
// as the suite's build is, and the check reads what that build recorded.
// Every finding names the file and the line.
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
const char* const kFloors[] = {"platform", "components", "document", "printer",      "plugins",       "app",
                               "cutter",   "flash",      "glyphset", "app/inputbox", "app/properties"};

// The cases below fill this positionally, so the field order is part of every case. The seventh
// position is forcedIncludes, the sixth links.
struct Checkout {
    std::map<std::string, std::string> files; // path inside the checkout: text
    std::vector<std::string> compiled;        // the sources the build compiles
    std::vector<std::string> extraIncludes;   // -I folders inside the checkout, before the checkout itself
    std::map<std::string, std::string> generated; // path inside the build folder: text
    std::vector<std::string> buildIncludes;       // -I folders inside the build folder, before the rest
    std::map<std::string, std::string> links;     // path inside the checkout: the symbolic link's target
    std::vector<std::string> forcedIncludes;      // -include files inside the checkout
};

struct Outcome {
    // -1 stands for a process that did not finish by a normal exit.
    int exitCode = -1;
    std::string output;
};

// Without an output file, stderr is merged into stdout and returned as output. With one, stdout
// goes to that file instead.
Outcome RunProcess(const QString& program, const QStringList& arguments, const std::filesystem::path& folder,
                   const std::filesystem::path& outputFile = {}) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    if (outputFile.empty())
        process.setProcessChannelMode(QProcess::MergedChannels);
    else
        process.setStandardOutputFile(QString::fromStdString(outputFile.string()));
    process.start(program, arguments);
    // The 100-second limit only records a failure and then carries on to read the status.
    EXPECT_TRUE(process.waitForFinished(100000)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

// Runs the layer check in CMake script mode (-P), handing it the checkout, the build folder, the
// database path and ninja.
Outcome RunCheck(const std::filesystem::path& source, const std::filesystem::path& build) {
    return RunProcess(
        RK_CMAKE_COMMAND,
        {QString::fromStdString("-DSOURCE_DIR=" + source.string()),
         QString::fromStdString("-DBINARY_DIR=" + build.string()),
         QString::fromStdString("-DCOMPILE_COMMANDS=" + (build / "compile_commands.json").string()),
         "-DNINJA=" RK_NINJA, "-P", RK_CHECK_LAYERS},
        build);
}

// Everything lives under one temporary folder: the checkout in src and the build in build.
class LayerCheckTest : public ::testing::Test {
protected:
    std::filesystem::path Root() const { return dir.path() / "src"; }
    std::filesystem::path Build() const { return dir.path() / "build"; }

    // Writes the checkout and a build.ninja that compiles its sources the way
    // CMake's does (objects under <folder>/CMakeFiles/, dependencies recorded
    // from the compiler's depfiles); builds it when `build` is set.
    void Prepare(const Checkout& checkout, bool build = true) {
        // Every floor folder is created even when empty, because the check expects all of them to
        // exist.
        for (const char* floor : kFloors)
            std::filesystem::create_directories(Root() / floor);
        for (const auto& [path, text] : checkout.files) {
            std::filesystem::create_directories((Root() / path).parent_path());
            test::WriteAll(Root() / path, text);
        }
        for (const auto& [path, text] : checkout.generated) {
            std::filesystem::create_directories((Build() / path).parent_path());
            test::WriteAll(Build() / path, text);
        }
        // A relative link target resolves from the link's own folder. plugins/qn2/worklist.h with
        // ../../app/... lands on src/app/....
        for (const auto& [path, target] : checkout.links) {
            std::filesystem::create_directories((Root() / path).parent_path());
            std::filesystem::create_symlink(target, Root() / path);
        }
        std::filesystem::create_directories(Build());
        // Each compile command carries a quoted argument holding a space, so the check's reading
        // of the database has to keep it as one argument.
        std::string flags = "'-DX=\"y z\"'";
        // Flag order is search order: forced includes, then build folders, then extra folders,
        // then the checkout root. The angle-include cases depend on which folder comes first.
        for (const auto& file : checkout.forcedIncludes)
            flags += " -include " + (Root() / file).string();
        for (const auto& folder : checkout.buildIncludes)
            flags += " -I" + (Build() / folder).string();
        for (const auto& folder : checkout.extraIncludes)
            flags += " -I" + (Root() / folder).string();
        flags += " -I" + Root().string();
        std::ofstream ninja(Build() / "build.ninja");
        // -MD -MF writes a depfile per object, and deps = gcc has ninja take it into its own log.
        // That recorded list is what the check reads.
        ninja << "rule cxx\n  command = " RK_CXX " " << flags
              << " -MD -MF $out.d -o $out -c $in\n  depfile = $out.d\n  deps = gcc\n";
        // Mirrors CMake's object layout, so plugins/qn2/reader.cpp builds
        // plugins/qn2/CMakeFiles/scratch.dir/reader.cpp.o, the name the unbuilt-sources test looks
        // for.
        for (const auto& source : checkout.compiled) {
            const auto path = std::filesystem::path(source);
            ninja << "build " << path.parent_path().string() << "/CMakeFiles/scratch.dir/"
                  << path.filename().string() << ".o: cxx " << (Root() / source).string() << "\n";
        }
        ninja.close();
        // The build is skipped when the caller asks or when nothing is compiled. Either way no
        // dependencies are recorded.
        if (build && !checkout.compiled.empty()) {
            const Outcome built = RunProcess(RK_NINJA, {"-j1"}, Build());
            ASSERT_EQ(built.exitCode, 0) << built.output;
        }
        // ninja -t compdb prints the database to stdout, which goes into compile_commands.json.
        // This runs even unbuilt, so a database always exists.
        const Outcome database =
            RunProcess(RK_NINJA, {"-t", "compdb"}, Build(), Build() / "compile_commands.json");
        ASSERT_EQ(database.exitCode, 0);
    }

    // Prepares and builds the checkout, then runs the check on it.
    Outcome Run(const Checkout& checkout) {
        Prepare(checkout);
        return RunCheck(Root(), Build());
    }
    TempDir dir;
};

struct Case {
    const char* name;
    Checkout checkout;
    // Empty: the check passes. Otherwise each of these is in its report.
    std::vector<std::string> findings;
};
// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LayerCheckCases : public LayerCheckTest, public ::testing::WithParamInterface<Case> {};

// A passing case must exit 0 and print no "across the layers:" report. A failing one must exit
// nonzero, and each finding must appear as a substring.
TEST_P(LayerCheckCases, JudgesWhatTheCompilerReadAndNamesWhere) {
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

// kWorklistFinding is the tail every plugins-into-app finding on this header shares.
const std::string kWorklist = "#pragma once\nint Worklist();\n";
const std::string kWorklistFinding = "is app/newdata/logic/worklist.h (plugins must not use app)";

// Findings are substrings, so a case may split one across the absolute temporary path, as in the
// -include cases. Line numbers count every newline: in LinesCountedPastListSeparatorsAndBrackets
// the include sits after five lines, so the finding says :6:. ThroughTheTestSupport adds tests as
// an extra folder, so support/bridge.h resolves to tests/support/bridge.h.
INSTANTIATE_TEST_SUITE_P(
    Includes, LayerCheckCases,
    ::testing::Values(
        Case{"AngleIncludeThroughTheCheckoutRoot",
             {{{"plugins/rkt/reader.cpp", "// reader\n\n#include <app/newdata/logic/worklist.h>\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/rkt/reader.cpp"}},
             {"plugins/rkt/reader.cpp:3: #include <app/newdata/logic/worklist.h> is "
              "app/newdata/logic/worklist.h "
              "(plugins must not use app)"}},
        Case{"QuoteIncludeClimbingOutOfItsFolder",
             {{{"plugins/qn2/reader.cpp",
                "#include \"reader.h\"\n#include \"../../app/newdata/logic/worklist.h\"\n"},
               {"plugins/qn2/reader.h", "#pragma once\nint Reader();\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/qn2/reader.cpp"}},
             {"plugins/qn2/reader.cpp:2:", kWorklistFinding}},
        Case{"HeaderReachedOnlyThroughAnotherHeader",
             {{{"plugins/qn2/reader.cpp", "#include \"plugins/qn2/local.h\"\n"},
               {"plugins/qn2/local.h", "#pragma once\n#include <vector>\n\n#include \"printer/frames.h\"\n"},
               {"printer/frames.h", "#pragma once\nint Frames();\n"}},
              {"plugins/qn2/reader.cpp"}},
             {"plugins/qn2/local.h:4:", "is printer/frames.h (plugins must not use printer)"}},
        Case{"HeaderNoSourceReaches",
             {{{"printer/frames.cpp", "#include \"printer/frames.h\"\n"},
               {"printer/frames.h", "#pragma once\nint Frames();\n"},
               {"printer/unused.h", "#pragma once\n#include <app/mainwindow.h>\n"},
               {"app/mainwindow.h", "#pragma once\nint MainWindow();\n"}},
              {"printer/frames.cpp"}},
             {"printer/unused.h:2:", "(printer must not use app)"}},
        Case{"LinesCountedPastListSeparatorsAndBrackets",
             {{{"components/port.cpp", "int a[2] = {1, 2};\nint f() { return a[\n1]; }\n\n"
                                       "auto g = [] {};\n#  include \"document/pole.h\"\n"},
               {"document/pole.h", "#pragma once\nint Pole();\n"}},
              {"components/port.cpp"}},
             {"components/port.cpp:6:", "(components must not use document)"}},
        Case{"TheInputBoxBelowTheEditorInsideTheProgram",
             {{{"app/inputbox/box.cpp", "#include \"app/editor/frame.h\"\n"},
               {"app/editor/frame.h", "#pragma once\n#include \"app/inputbox/box.h\"\n"},
               {"app/inputbox/box.h", "#pragma once\nint Box();\n"}},
              {"app/inputbox/box.cpp"}},
             {"app/inputbox/box.cpp:1:", "(app/inputbox must not use app/editor)"}},
        // What the text alone does not show, the compiler's reading does.
        Case{"ThroughAFolderOfNoFloor",
             {{{"plugins/qn2/reader.cpp", "#include \"resources/glue.h\"\n"},
               {"resources/glue.h", "#pragma once\n#include <app/newdata/logic/worklist.h>\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/qn2/reader.cpp"}},
             {"resources/glue.h:2: #include <app/newdata/logic/worklist.h> " + kWorklistFinding +
              ", reached from plugins/qn2/reader.cpp:1"}},
        Case{"ThroughTheTestSupport",
             {{{"plugins/qn2/reader.cpp", "#include <cstdio>\n#include \"support/bridge.h\"\n"},
               {"tests/support/bridge.h", "#pragma once\n#include \"../../app/newdata/logic/worklist.h\"\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/qn2/reader.cpp"},
              {"tests"}},
             {"tests/support/bridge.h:2: #include \"../../app/newdata/logic/worklist.h\" " +
              kWorklistFinding + ", reached from plugins/qn2/reader.cpp:2"}},
        Case{"MacroInclude",
             {{{"plugins/rkt/reader.cpp",
                "#define WORKLIST <app/newdata/logic/worklist.h>\n#include WORKLIST\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/rkt/reader.cpp"}},
             {"plugins/rkt/reader.cpp:2: #include WORKLIST " + kWorklistFinding}},
        Case{"ContinuedIncludeLine",
             {{{"plugins/rkt/reader.cpp", "int a;\n#include \\\n  <app/newdata/logic/worklist.h>\nint b;\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/rkt/reader.cpp"}},
             {"plugins/rkt/reader.cpp:2: #include <app/newdata/logic/worklist.h> " + kWorklistFinding}},
        Case{"IncludeNext",
             {{{"plugins/rkt/reader.cpp", "#include <names.h>\n"},
               {"plugins/rkt/inc/names.h", "#pragma once\n#include_next <names.h>\n"},
               {"app/names.h", "#pragma once\nint AppNames();\n"}},
              {"plugins/rkt/reader.cpp"},
              {"plugins/rkt/inc", "app"}},
             {"plugins/rkt/inc/names.h:2: #include_next <names.h> is app/names.h (plugins must not use app), "
              "reached from plugins/rkt/reader.cpp:1"}},
        Case{"GeneratedHeaderInTheBuildThatIncludesTheProgram",
             {{{"plugins/qn2/reader.cpp", "#include <qn2config.h>\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/qn2/reader.cpp"},
              {},
              {{"plugins/qn2/generated/qn2config.h",
                "#pragma once\n#include <app/newdata/logic/worklist.h>\n"}},
              {"plugins/qn2/generated"}},
             {"plugins/qn2/generated/qn2config.h:2: #include <app/newdata/logic/worklist.h> " +
              kWorklistFinding + ", reached from plugins/qn2/reader.cpp:1"}},
        Case{"GeneratedHeaderOfTheProgram",
             {{{"plugins/qn2/reader.cpp", "\n#include \"ui_mainwindow.h\"\n"}},
              {"plugins/qn2/reader.cpp"},
              {},
              {{"app/rkapp_autogen/include/ui_mainwindow.h", "#pragma once\nint Ui();\n"}},
              {"app/rkapp_autogen/include"}},
             {"plugins/qn2/reader.cpp:2: #include \"ui_mainwindow.h\" is ",
              "app/rkapp_autogen/include/ui_mainwindow.h (plugins must not use app)"}},
        // A header is judged by its own floor too, whoever includes it.
        Case{"HeaderOfALowerFloorIncludedByTheProgram",
             {{{"app/main.cpp", "#include \"app/window.h\"\n#include \"document/pole.h\"\n"},
               {"app/window.h", "#pragma once\nint Window();\n"},
               {"document/pole.h", "#pragma once\n#include <vector>\n#include \"resources/glue.h\"\n"},
               {"resources/glue.h", "#pragma once\n#include \"app/window.h\"\n"}},
              {"app/main.cpp"}},
             {"resources/glue.h:2: #include \"app/window.h\" is app/window.h (document must not use app), "
              "reached from document/pole.h:3"}},
        Case{"TheInputBoxReachingTheEditorThroughTheProgram",
             {{{"app/inputbox/box.cpp", "#include \"app/shared.h\"\n"},
               {"app/shared.h", "#pragma once\n#include \"app/editor/frame.h\"\n"},
               {"app/editor/frame.h", "#pragma once\nint Frame();\n"}},
              {"app/inputbox/box.cpp"}},
             {"app/shared.h:2: #include \"app/editor/frame.h\" is app/editor/frame.h "
              "(app/inputbox must not use app/editor), reached from app/inputbox/box.cpp:1"}},
        // A symbolic link is judged by what it leads to, and named too.
        Case{"FileLinkIntoTheProgram",
             {{{"plugins/qn2/reader.cpp", "#include \"worklist.h\"\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/qn2/reader.cpp"},
              {},
              {},
              {},
              {{"plugins/qn2/worklist.h", "../../app/newdata/logic/worklist.h"}}},
             {"plugins/qn2/reader.cpp:1: #include \"worklist.h\" " + kWorklistFinding +
              ", read as plugins/qn2/worklist.h"}},
        Case{"FolderLinkIntoTheProgram",
             {{{"plugins/qn2/reader.cpp", "int a;\n#include \"logic/worklist.h\"\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/qn2/reader.cpp"},
              {},
              {},
              {},
              {{"plugins/qn2/logic", "../../app/newdata/logic"}}},
             {"plugins/qn2/reader.cpp:2: #include \"logic/worklist.h\" " + kWorklistFinding +
              ", read as plugins/qn2/logic/worklist.h"}},
        Case{"IncludeFolderLinkedIntoTheProgram",
             {{{"plugins/rkt/reader.cpp", "#include <worklist.h>\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/rkt/reader.cpp"},
              {"plugins/rkt/inc"},
              {},
              {},
              {{"plugins/rkt/inc", "../../app/newdata/logic"}}},
             {"plugins/rkt/reader.cpp:1: #include <worklist.h> " + kWorklistFinding +
              ", read as plugins/rkt/inc/worklist.h"}},
        // A header the command line forces on every source.
        Case{"ForcedIncludeOfTheProgram",
             {{{"plugins/qn2/reader.cpp", "int Reader();\n"}, {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/qn2/reader.cpp"},
              {},
              {},
              {},
              {},
              {"app/newdata/logic/worklist.h"}},
             {"plugins/qn2/reader.cpp: -include ",
              "/app/newdata/logic/worklist.h on its command line " + kWorklistFinding}},
        Case{"ForcedIncludeThatIncludesTheProgram",
             {{{"plugins/qn2/reader.cpp", "int Reader();\n"},
               {"plugins/qn2/prefix.h", "#pragma once\n#include <app/newdata/logic/worklist.h>\n"},
               {"app/newdata/logic/worklist.h", kWorklist}},
              {"plugins/qn2/reader.cpp"},
              {},
              {},
              {},
              {},
              {"plugins/qn2/prefix.h"}},
             {"plugins/qn2/prefix.h:2: #include <app/newdata/logic/worklist.h> " + kWorklistFinding +
                  ", reached from -include ",
              "/plugins/qn2/prefix.h on the command line of plugins/qn2/reader.cpp"}},
        // Found as the compiler finds them, these stay inside their floor.
        Case{"TextThatLooksAcrossButResolvesBesideTheIncluder",
             {{{"plugins/qn2/reader.cpp", "#include \"app/names.h\"\n"},
               {"plugins/qn2/app/names.h", "#pragma once\nint QnNames();\n"},
               {"app/names.h", "#pragma once\nint AppNames();\n"}},
              {"plugins/qn2/reader.cpp"}},
             {}},
        Case{"IncludeTheCompilerLeavesOut",
             {{{"plugins/qn2/reader.cpp", "#if 0\n#include <app/names.h>\n#endif\n"},
               {"app/names.h", "#pragma once\nint AppNames();\n"}},
              {"plugins/qn2/reader.cpp"}},
             {}},
        // The first folder of the search path that has the header wins.
        Case{"AngleIncludeFoundInTheFloorsOwnFolderFirst",
             {{{"plugins/rkt/reader.cpp", "#include <names.h>\n"},
               {"plugins/rkt/inc/names.h", "#pragma once\nint RktNames();\n"},
               {"app/names.h", "#pragma once\nint AppNames();\n"}},
              {"plugins/rkt/reader.cpp"},
              {"plugins/rkt/inc", "app"}},
             {}},
        Case{"AngleIncludeFoundInTheProgramsFolderFirst",
             {{{"plugins/rkt/reader.cpp", "#include <names.h>\n"},
               {"plugins/rkt/inc/names.h", "#pragma once\nint RktNames();\n"},
               {"app/names.h", "#pragma once\nint AppNames();\n"}},
              {"plugins/rkt/reader.cpp"},
              {"app", "plugins/rkt/inc"}},
             {"plugins/rkt/reader.cpp:1: #include <names.h> is app/names.h (plugins must not use app)"}},
        Case{"IncludesDownTheFloorsAndSystemHeaders",
             {{{"plugins/rkt/reader.cpp", "#include <document/pole.h>\n#include \"platform/files.h\"\n"
                                          "#include <string>\n"},
               {"document/pole.h", "#pragma once\n#include \"platform/files.h\"\nint Pole();\n"},
               {"platform/files.h", "#pragma once\nint Files();\n"},
               {"app/main.cpp", "#include <printer/frames.h>\n#include \"document/pole.h\"\n"},
               {"printer/frames.h", "#pragma once\n#include <document/pole.h>\nint Frames();\n"},
               {"resources/glue.h", "#pragma once\n#include \"platform/files.h\"\n"}},
              {"plugins/rkt/reader.cpp", "app/main.cpp"}},
             {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the floor folders exist, with no build.ninja or database, and the check must report that
// rather than pass.
TEST_F(LayerCheckTest, WithoutACompilationDatabaseItFailsInsteadOfPassing) {
    std::filesystem::create_directories(Build());
    for (const char* floor : kFloors)
        std::filesystem::create_directories(Root() / floor);
    const Outcome outcome = RunCheck(Root(), Build());
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find("no compilation database"), std::string::npos) << outcome.output;
}

TEST_F(LayerCheckTest, ADatabaseWithNoSourceOfTheCheckoutFails) {
    // compiled is empty, so nothing is built and the database lists no source of the checkout.
    const Outcome outcome = Run({{{"platform/files.cpp", "\n"}}, {}});
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find("no source of"), std::string::npos) << outcome.output;
}

// Before the build there is nothing the compiler read: that is no pass.
TEST_F(LayerCheckTest, SourcesNotBuiltYetFail) {
    // build = false writes the database but leaves ninja with no recorded dependencies for the
    // object.
    Prepare({{{"plugins/qn2/reader.cpp", "#include <app/names.h>\n"}, {"app/names.h", "#pragma once\n"}},
             {"plugins/qn2/reader.cpp"}},
            false);
    const Outcome outcome = RunCheck(Root(), Build());
    EXPECT_NE(outcome.exitCode, 0);
    for (const char* part : {"objects with no recorded dependencies (build first):",
                             "plugins/qn2/CMakeFiles/scratch.dir/reader.cpp.o"})
        EXPECT_NE(outcome.output.find(part), std::string::npos) << part << "\n" << outcome.output;
}

// The link graph, from a small CMake project: each library in a folder of its
// own as the suite's are, the plug-in linked as the case says.
struct LinkCase {
    // pluginMore defaults to empty, so a case without it gets only the target_link_libraries line.
    const char* name;
    std::string pluginLinks; // target_link_libraries of the plug-in
    std::vector<std::string> findings;
    std::string pluginMore = {}; // more of the plug-in's CMakeLists
};
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkCheckCases : public LayerCheckTest, public ::testing::WithParamInterface<LinkCase> {};

// A real CMake project: shared, static, object and module libraries. rkglue sits in tests/support,
// a folder of no floor, and links rkapp privately, so the plug-in can reach app only through it.
TEST_P(LinkCheckCases, JudgesEveryLibraryATargetLinks) {
    const LinkCase& c = GetParam();
    const std::map<std::string, std::string> files = {
        {"CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(scratch CXX)\n"
                           "foreach(folder document app app/objects tests/support plugins/qn2)\n"
                           "  add_subdirectory(${folder})\nendforeach()\n"},
        {"document/CMakeLists.txt", "add_library(rkdocument SHARED pole.cpp)\n"},
        {"document/pole.cpp", "int Pole() { return 1; }\n"},
        {"app/CMakeLists.txt", "add_library(rkapp STATIC worklist.cpp)\n"},
        {"app/worklist.cpp", "int Worklist() { return 2; }\n"},
        {"app/worklist.h", "#pragma once\nint Worklist();\n"},
        {"app/objects/CMakeLists.txt",
         "add_library(rkappobjects OBJECT names.cpp)\n"
         "set_target_properties(rkappobjects PROPERTIES POSITION_INDEPENDENT_CODE ON)\n"},
        {"app/objects/names.cpp", "int Names() { return 3; }\n"},
        {"tests/support/CMakeLists.txt",
         "add_library(rkglue SHARED glue.cpp)\n"
         "set_target_properties(rkglue PROPERTIES POSITION_INDEPENDENT_CODE ON)\n"
         "target_link_libraries(rkglue PRIVATE rkapp)\n"},
        {"tests/support/glue.cpp", "int Glue() { return 4; }\n"},
        {"plugins/qn2/CMakeLists.txt",
         "add_library(rkqn2 MODULE reader.cpp)\ntarget_link_libraries(rkqn2 PRIVATE " + c.pluginLinks +
             ")\n" + c.pluginMore},
        {"plugins/qn2/reader.cpp", "int Reader() { return 5; }\n"}};
    for (const char* floor : kFloors)
        std::filesystem::create_directories(Root() / floor);
    for (const auto& [path, text] : files) {
        std::filesystem::create_directories((Root() / path).parent_path());
        test::WriteAll(Root() / path, text);
    }
    std::filesystem::create_directories(Build());
    // CMAKE_EXPORT_COMPILE_COMMANDS puts compile_commands.json in the build folder, where RunCheck
    // tells the check to look.
    const Outcome configured = RunProcess(
        RK_CMAKE_COMMAND,
        {"-S", QString::fromStdString(Root().string()), "-B", QString::fromStdString(Build().string()), "-G",
         "Ninja", "-DCMAKE_MAKE_PROGRAM=" RK_NINJA, "-DCMAKE_CXX_COMPILER=" RK_CXX,
         "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON", "-DCMAKE_POSITION_INDEPENDENT_CODE=ON"},
        Build());
    ASSERT_EQ(configured.exitCode, 0) << configured.output;
    const Outcome built = RunProcess(RK_NINJA, {"-j2"}, Build());
    ASSERT_EQ(built.exitCode, 0) << built.output;

    const Outcome outcome = RunCheck(Root(), Build());
    if (c.findings.empty()) {
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        EXPECT_EQ(outcome.output.find("across the layers:"), std::string::npos) << outcome.output;
    } else {
        EXPECT_NE(outcome.exitCode, 0) << outcome.output;
        // Unlike the include cases, a link finding must also come under the "across the layers:"
        // report.
        EXPECT_NE(outcome.output.find("across the layers:"), std::string::npos) << outcome.output;
        for (const auto& finding : c.findings)
            EXPECT_NE(outcome.output.find(finding), std::string::npos) << finding << "\n" << outcome.output;
    }
}

// Findings read "folder: target links library of its folder (rule)", with ", through X" when the
// link passes through a library of no floor. The precompiled-header finding starts with the
// absolute path of cmake_pch.hxx, so only its tail is matched.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkCheckCases,
    ::testing::Values(
        LinkCase{"PluginLinkedToAnAppLibrary",
                 "rkdocument rkapp",
                 {"plugins/qn2: rkqn2 links rkapp of app (plugins must not use app)"}},
        LinkCase{"PluginLinkedToAppObjects",
                 "rkappobjects",
                 {"plugins/qn2: rkqn2 links rkappobjects of app/objects (plugins must not use app)"}},
        LinkCase{"PluginReachingTheAppThroughALibraryOfNoFloor",
                 "rkglue",
                 {"plugins/qn2: rkqn2 links rkapp of app (plugins must not use app), through rkglue"}},
        // What a target compiles is judged by the target's folder too.
        LinkCase{"PluginCompilingAnAppSource",
                 "rkdocument",
                 {"plugins/qn2: rkqn2 compiles app/worklist.cpp (plugins must not use app)"},
                 "target_sources(rkqn2 PRIVATE ../../app/worklist.cpp)\n"},
        LinkCase{"PluginsObjectLibraryCompilingAnAppSource",
                 "qn2objects",
                 {"plugins/qn2: qn2objects compiles app/worklist.cpp (plugins must not use app)"},
                 "add_library(qn2objects OBJECT ../../app/worklist.cpp)\n"},
        LinkCase{"PluginPrecompilingAnAppHeader",
                 "rkdocument",
                 {"/plugins/qn2/CMakeFiles/rkqn2.dir/cmake_pch.hxx:",
                  "is app/worklist.h (plugins must not use app), reached from -include "},
                 "target_precompile_headers(rkqn2 PRIVATE ${PROJECT_SOURCE_DIR}/app/worklist.h)\n"},
        LinkCase{"PluginLinkedDownTheFloors", "rkdocument", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rk::test
