#pragma once
// The benchmarks' prompts: the open dialog answers with `next`, messages
// take their default answer without a word.
#include "platform/prompts.h"

#include <filesystem>
#include <optional>

namespace rk {

struct BenchPrompts : Prompts {
    std::filesystem::path next;
    int Message(const MessageBoxRequest& r) override { return r.DefaultAnswer(); }
    std::optional<std::filesystem::path> OpenPath(const FileChoice&) override { return next; }
};

} // namespace rk
