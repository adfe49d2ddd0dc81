#pragma once
// What every reader's fuzz target needs before its first input: a Qt
// application for the fonts of text layout, settings whose capacity small
// inputs reach, and the glyph sets. All of it lives to the end.
#include "document/glyphsetlist.h"
#include "document/settings.h"

#include <QGuiApplication>

#include <cstdlib>

namespace rk::fuzz {

struct Environment {
    Settings* settings = nullptr;
    GlyphsetList* glyphs = nullptr;
};

inline Environment MakeEnvironment(const char* name, int editMax) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    new QGuiApplication(argc, argv);
    Environment env;
    env.settings = new Settings;
    env.settings->EditMax = editMax;
    env.glyphs = new GlyphsetList;
    env.glyphs->Load();
    return env;
}

} // namespace rk::fuzz
