#pragma once
// Failures as the operator reads them: in Japanese, naming the file, with
// the reason in the suite's own words. The system's texts (strerror, the
// standard library's what()) are English and go to the log only.
#include <QString>

#include <exception>
#include <filesystem>
#include <stdexcept>

namespace rk {

// An exception whose text is written for the operator (CP932): the
// class library's errors and the fixed texts of the printer link. Any other
// exception's text is the system's and is not shown.
class OperatorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~OperatorError() override; // one type for every library that throws or asks
};

// Why a file operation failed, from its errno: "アクセスが許可されていません"
// and the like; a number no reason fits gives the number.
QString SystemErrorReason(int error);

// "ファイル "<file>" を読み込めませんでした。" / "... に書き込めませんでした。",
// followed by a line with the reason when `error` is not 0 (the reason is
// given as a text where it is no errno: a damaged picture).
QString FileReadFailureText(const std::filesystem::path& file, int error);
QString FileReadFailureText(const std::filesystem::path& file, const QString& reason);
QString FileWriteFailureText(const std::filesystem::path& file, int error);
// A writer's own message with the file and the reason beneath it, as
// FileWriteFailureText gives them.
QString WithFileWriteFailure(const QString& message, const std::filesystem::path& file, int error);

// The message for an exception that reached the operator: an OperatorError's
// own text, a file that could not be written with its name, a shortage of
// memory as such, and anything else as an error inside the program, its
// system text logged.
QString ExceptionText(const std::exception& e);

} // namespace rk
