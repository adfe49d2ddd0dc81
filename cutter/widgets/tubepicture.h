#pragma once
// The drawing behind the cutter window's inputs: a tube with its diameter
// and the length of one piece marked where their inputs sit.
#include <QPixmap>

namespace rk::cutter {

// Places of the drawing that the inputs line up with, in its coordinates.
struct TubePictureLayout {
    static constexpr int Width = 393;
    static constexpr int Height = 116;
    static constexpr int TubeLeft = 112;
    static constexpr int TubeRight = 292;
    static constexpr int TubeTop = 22;
    static constexpr int TubeBottom = 58;
    static constexpr int LengthLineY = 76;
};

// Transparent where nothing is drawn.
QPixmap TubePicture();

} // namespace rk::cutter
