/*
 * Maps the printer's status block to one monitor display code and gives each code its text. The
 * error byte wins over the head byte, and the head byte over the machine byte; within a byte the
 * first listed set bit decides, and a nonzero other-error byte replaces only the machine result.
 */
#include "printerstatus.h"

#include "platform/captions.h"

namespace rk {

namespace {

// The code of the first set bit in the order given; `none` when no listed bit is set.
int FirstBit(std::uint8_t bits, std::initializer_list<std::pair<int, int>> order, int none) {
    // Bits are tested in the list's order, so error byte 0x06 (bits 1 and 2) gives psWorkOut, not
    // psWinder; a set bit that is not listed, such as bit 6, yields `none`.
    for (const auto& [bit, code] : order)
        if (bits & (1u << bit)) return code;
    return none;
}

} // namespace

int StatusToCode(const StatusBlock& s) {
    // Any error bit decides the code and returns at once, even when only the unlisted bits 6 or 7
    // are set, which gives psOtherError.
    if (s.ErrorBits())
        return FirstBit(s.ErrorBits(),
                        {{0, psRibbonOut},
                         {1, psWorkOut},
                         {2, psWinder},
                         {3, psCutter},
                         {4, psWorkJam},
                         {5, psLabelDetect}},
                        psOtherError);
    if (s.HeadBits()) return FirstBit(s.HeadBits(), {{0, psSetHead}}, psOtherError);
    int code = 0;
    if (s.MachineBits())
        code = FirstBit(
            s.MachineBits(),
            {{0, psStocker}, {1, psPrintMode}, {2, psHardware}, {3, psMachineValue}, {4, psHeadPosition}},
            psOtherError);
    // Set with no error or head bits, the other-error byte overrides any machine-byte code,
    // returning psOtherError.
    if (s.OtherError()) code = psOtherError;
    return code;
}

QString PrinterStatusText(int code) {
    switch (code) {
    case psComplete:
        return QStringLiteral("印字完了");
    case psCreatingData:
        return QStringLiteral("データ作成中");
    case psSending:
        return QStringLiteral("送信中");
    case psPaused:
        return QStringLiteral("一時停止中");
    case psPrinting:
        return QStringLiteral("印字中");
    case psReady:
        return QStringLiteral("印字可能");
    case psRibbonOut:
        return QStringLiteral("リボン切れエラー");
    case psWorkOut:
        return QStringLiteral("ワーク切れエラー");
    case psCommError:
        return kCommErrorCaption;
    case psPowerOff:
        return QStringLiteral("プリンターの電源を入れてください");
    case psSetHead:
        return QStringLiteral("ヘッドをセットしてください");
    case psLabelDetect:
        return QStringLiteral("ラベル検出エラー");
    case psHeadPosition:
        return QStringLiteral("ヘッド使用位置を確認してください");
    case psWinder:
        return QStringLiteral("ワインダーエラー");
    case psCutter:
        return QStringLiteral("カッターエラー");
    case psWorkJam:
        return QStringLiteral("ワーク詰まりエラー");
    case psPrintMode:
        return QStringLiteral("印字モードエラー");
    case psMachineValue:
        return QStringLiteral("機械固有値異常");
    case psStocker:
        return QStringLiteral("ストッカーエラー");
    case psHardware:
        return QStringLiteral("ハードウェアエラー");
    case psOtherError:
        return QStringLiteral("その他エラー");
    default:
        return {};
    }
}

} // namespace rk
