#pragma once
// A group box whose title shows whole. The desktop style gives the title the
// width of its ink, not of its advance, and cuts it there: a title that opens
// with a bracket, whose ink begins well inside its cell ("「・」印字"), loses
// its last character.
class QGroupBox;

namespace rk {

void KeepTitleWhole(QGroupBox& box);

} // namespace rk
