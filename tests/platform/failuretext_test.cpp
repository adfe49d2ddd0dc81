// What the operator reads when something fails: Japanese, naming the file,
// never the system's English text.
#include "platform/cp932.h"
#include "platform/failuretext.h"
#include "platform/inifile.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>

namespace rk {
namespace {

// No message the operator sees holds a letter of the system's English.
bool HasLatinWords(const QString& text) {
    for (const QChar c : text)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return true;
    return false;
}

TEST(FailureTextTest, AFileFailureNamesTheFileAndSaysWhyInJapanese) {
    const std::filesystem::path file = "/srv/data/tabread.ini";
    EXPECT_EQ(FileWriteFailureText(file, EISDIR),
              QStringLiteral("ファイル \"/srv/data/tabread.ini\" "
                             "に書き込めませんでした。\n理由：ファイルではなくフォルダです"));
    EXPECT_EQ(FileReadFailureText(file, ENOENT),
              QStringLiteral("ファイル \"/srv/data/tabread.ini\" を読み込めませんでした。\n"
                             "理由：ファイルまたはフォルダが見つかりません"));
    // Without a reason the first line stands alone.
    EXPECT_EQ(FileReadFailureText(file, 0),
              QStringLiteral("ファイル \"/srv/data/tabread.ini\" を読み込めませんでした。"));

    // Every reason is the suite's own; one the table does not know still
    // says something, without English.
    for (int error : {ENOENT, EACCES, EPERM, EISDIR, ENOTDIR, EINVAL, ENOSPC, EDQUOT, EFBIG, EROFS,
                      ENAMETOOLONG, ELOOP, EBUSY, ENOMEM, EMFILE, EIO, EPROTO}) {
        const QString reason = SystemErrorReason(error);
        EXPECT_FALSE(reason.isEmpty()) << error;
        EXPECT_FALSE(HasLatinWords(reason)) << reason.toStdString();
    }
}

// An exception that reaches a box: the class library's texts as they are,
// a failed settings write as the file and why, and no system text at all.
TEST(FailureTextTest, AnExceptionIsShownInTheSuitesWords) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "RK40Win.INI");
    std::string whatInLog;
    QString written;
    try {
        IniFile(dir / "RK40Win.INI").WriteString("Section", "Key", "1");
        FAIL() << "a folder took the write";
    } catch (const std::exception& e) {
        whatInLog = e.what();
        written = ExceptionText(e);
    }
    EXPECT_EQ(written, FileWriteFailureText(dir / "RK40Win.INI", EISDIR));
    EXPECT_FALSE(written.contains(QString::fromStdString(whatInLog)));

    struct Case {
        const char* name;
        std::function<void()> raise;
        QString shown;
    };
    const Case cases[] = {
        {"the class library's own", [] { throw OperatorError(Cp932("タイマーを取得できません")); },
         QStringLiteral("タイマーを取得できません")},
        {"memory", [] { throw std::bad_alloc(); }, QStringLiteral("メモリが不足しています。")},
        {"a thread", [] { throw std::system_error(EAGAIN, std::generic_category()); },
         QStringLiteral("プログラム内部でエラーが発生しました。")},
        {"the standard library", [] { throw std::invalid_argument("text has no CP932 form"); },
         QStringLiteral("プログラム内部でエラーが発生しました。")},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
        } catch (const std::exception& e) {
            EXPECT_EQ(ExceptionText(e), c.shown) << c.name;
        }
    }
}

// A file name CP932 cannot hold still reaches a CP932 message, the rest of
// it intact.
TEST(FailureTextTest, AMessageKeepsWhatCp932CanHold) {
    const QString text = QStringLiteral("ファイル \"/tmp/写真\U0001F600.bmp\" を読み込めませんでした。");
    EXPECT_EQ(FromCp932(MessageToCp932(text)),
              QStringLiteral("ファイル \"/tmp/写真?.bmp\" を読み込めませんでした。"));
    EXPECT_EQ(MessageToCp932(QStringLiteral("理由：")), Cp932("理由："));
}

} // namespace
} // namespace rk
