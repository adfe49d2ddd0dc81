// Writes the nameplate file the open benchmark opens, in a process of its
// own: the writer measures every text, and a benchmark that wrote the file
// itself would time its open with the fonts loaded and the widths kept.
//
//   bench_nameplatefile <file> <poles>
#include "nameplatefile.h"

#include "document/glyphsetlist.h"
#include "document/settings.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    using namespace rk;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int poles = argc == 3 ? std::atoi(argv[2]) : 0;
    if (poles <= 0) {
        std::fprintf(stderr, "usage: %s <file> <poles>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const Settings settings;
    GlyphsetList glyphsets;
    glyphsets.Load();
    if (!WriteNameplateFile(argv[1], poles, settings, glyphsets.Head())) {
        std::fprintf(stderr, "%s could not be written\n", argv[1]);
        return 1;
    }
    return 0;
}
