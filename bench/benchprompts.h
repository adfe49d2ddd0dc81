#pragma once
// The benchmarks' prompts: the open dialog answers with `next`, messages
// take their default answer without a word (and are counted), and a dialog
// goes to `dialog` (cancelled without one), the time it is up noted.
#include "platform/prompts.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace rk {

struct BenchPrompts : Prompts {
    std::filesystem::path next;
    std::function<bool(QDialog&)> dialog;
    int messages = 0;
    double dialogMs = 0;

    int Message(const MessageBoxRequest& r) override {
        ++messages;
        return r.DefaultAnswer();
    }
    std::optional<std::filesystem::path> OpenPath(const FileChoice&) override { return next; }
    bool RunDialog(QDialog& shown) override {
        const auto start = std::chrono::steady_clock::now();
        const bool accepted = dialog ? dialog(shown) : false;
        dialogMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return accepted;
    }
};

} // namespace rk
