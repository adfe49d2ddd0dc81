/*
 * Turns failures into Japanese messages for the operator. SystemErrorReason maps an errno to a
 * fixed reason text, and FileFailureText joins the quoted file name, a read or write phrase and an
 * optional reason line. ExceptionText picks a message by the exception's dynamic type, and only
 * the system text of an unrecognised exception goes to the log.
 */
#include "failuretext.h"

#include "platform/cp932.h"
#include "platform/inifile.h"
#include "platform/logging.h"

#include <QLoggingCategory>

#include <cerrno>
#include <new>

namespace rk {

namespace {

// The reason line is added only for a non-empty reason, so a caller with nothing to explain gets
// the single first line.
QString FileFailureText(const std::filesystem::path& file, const QString& what, const QString& reason) {
    QString text = QStringLiteral("ファイル \"%1\" %2").arg(QString::fromStdString(file.string()), what);
    if (!reason.isEmpty()) text += QStringLiteral("\n理由：") + reason;
    return text;
}

} // namespace

OperatorError::~OperatorError() = default;

// Several errnos share one text (EACCES and EPERM, ENOSPC and EDQUOT). Any code not listed falls
// to default, so 9999 gives the fixed prefix followed by "9999".
QString SystemErrorReason(int error) {
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダが見つかりません");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが許可されていません");
    case EISDIR:
        return QStringLiteral("ファイルではなくフォルダです");
    case ENOTDIR:
        return QStringLiteral("フォルダの途中にフォルダでないものがあります");
    case EINVAL:
        return QStringLiteral("通常のファイルではありません");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空き容量が足りません");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case EROFS:
        return QStringLiteral("書き込みのできない場所です");
    case ENAMETOOLONG:
        return QStringLiteral("ファイル名が長すぎます");
    case EILSEQ:
        return QStringLiteral("ファイル名に使えない文字があります");
    case ELOOP:
        return QStringLiteral("リンクが循環しています");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("ほかのプログラムが使用中です");
    case ENOMEM:
        return QStringLiteral("メモリが不足しています");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case EIO:
        return QStringLiteral("ディスクの読み書きに失敗しました");
    default:
        return QStringLiteral("システムエラー %1").arg(error);
    }
}

QString FileReadFailureText(const std::filesystem::path& file, const QString& reason) {
    return FileFailureText(file, QStringLiteral("を読み込めませんでした。"), reason);
}

QString FileReadFailureText(const std::filesystem::path& file, int error) {
    // An error of 0 passes an empty reason, which leaves out the reason line.
    return FileReadFailureText(file, error ? SystemErrorReason(error) : QString());
}

QString FileWriteFailureText(const std::filesystem::path& file, int error) {
    return FileFailureText(file, QStringLiteral("に書き込めませんでした。"),
                           error ? SystemErrorReason(error) : QString());
}

QString WithFileWriteFailure(const QString& message, const std::filesystem::path& file, int error) {
    return message + QLatin1Char('\n') + FileWriteFailureText(file, error);
}

QString ExceptionText(const std::exception& e) {
    // An OperatorError's text is CP932 and is decoded before display. It is checked first, so it
    // wins over the later casts.
    if (dynamic_cast<const OperatorError*>(&e)) return FromCp932(e.what());
    if (const auto* write = dynamic_cast<const IniWriteError*>(&e))
        return FileWriteFailureText(write->File(), write->Error());
    if (dynamic_cast<const std::bad_alloc*>(&e)) return QStringLiteral("メモリが不足しています。");
    // Only this fallback logs what(); the operator sees the fixed internal-error text instead.
    qCWarning(lcPlatform, "%s", e.what());
    return QStringLiteral("プログラム内部でエラーが発生しました。");
}

} // namespace rk
