#pragma once
// Answers every question the code under test puts to the operator, in place
// of the dialogs, for as long as it lives: installed when made, the previous
// prompts back when it goes. Each kind of question has a hook; a hook left
// empty gives the default answer: Enter's button for a message, cancel for a
// file choice. A dialog the test does not answer
// fails it (and is cancelled): the test would otherwise go on along a path
// it never meant to take and fail, if at all, far from the cause.
#include "platform/prompts.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

namespace rk::test {

class FakePrompts : public Prompts {
public:
    FakePrompts() : previous_(SetPrompts(this)) {}
    ~FakePrompts() override { SetPrompts(previous_); }
    FakePrompts(const FakePrompts&) = delete;
    FakePrompts& operator=(const FakePrompts&) = delete;

    std::function<int(const MessageBoxRequest&)> message;
    std::function<std::optional<std::filesystem::path>(const FileChoice&)> openPath;
    std::function<std::optional<std::filesystem::path>(const FileChoice&)> savePath;
    std::function<bool(QDialog&)> dialog;

    // Every message asked, in order. Read it once the code under test is done:
    // a message from another thread is added under a lock.
    std::vector<MessageBoxRequest> messages;

    // Answers the dialogs of one class; any other dialog fails the test.
    template <class Dialog> void AnswerDialog(std::function<bool(Dialog&)> answer) {
        dialog = [answer = std::move(answer)](QDialog& shown) {
            auto* typed = dynamic_cast<Dialog*>(&shown);
            if (!typed) {
                ADD_FAILURE() << "a dialog the test did not expect";
                return false;
            }
            return answer(*typed);
        };
    }

    int Message(const MessageBoxRequest& request) override {
        {
            std::lock_guard lock(mutex_);
            messages.push_back(request);
        }
        return message ? message(request) : request.DefaultAnswer();
    }
    std::optional<std::filesystem::path> OpenPath(const FileChoice& choice) override {
        return openPath ? openPath(choice) : std::nullopt;
    }
    std::optional<std::filesystem::path> SavePath(const FileChoice& choice) override {
        return savePath ? savePath(choice) : std::nullopt;
    }
    bool RunDialog(QDialog& shown) override {
        if (dialog) return dialog(shown);
        // QDialog stays incomplete here (tests without widgets use the fake
        // too, and a sanitizer build would want its type information), so
        // the failure names the test, not the dialog.
        ADD_FAILURE() << "a dialog the test did not answer";
        return false;
    }

private:
    Prompts* previous_;
    std::mutex mutex_;
};

} // namespace rk::test
