#pragma once
// The benchmarks' prompts: the open dialog answers with `next`, messages
// take their default answer without a word, and a dialog goes to `dialog`
// (cancelled without one).
#include "platform/prompts.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace rk {

struct BenchPrompts : Prompts {
    std::filesystem::path next;
    std::function<bool(QDialog&)> dialog;
    int Message(const MessageBoxRequest& r) override { return r.DefaultAnswer(); }
    std::optional<std::filesystem::path> OpenPath(const FileChoice&) override { return next; }
    bool RunDialog(QDialog& shown) override { return dialog ? dialog(shown) : false; }
};

} // namespace rk
