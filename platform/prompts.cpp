/*
 * Supplies the default answers of Prompts and keeps the installed object in an atomic pointer,
 * falling back to a static default instance when none is set.
 */
#include "platform/prompts.h"

#include <atomic>
#include <cstdio>

namespace rk {

namespace {
Prompts g_defaults;
std::atomic<Prompts*> g_prompts{nullptr};
} // namespace

int Prompts::Message(const MessageBoxRequest& request) {
    std::fprintf(stderr, "[%s] %s\n", request.caption.toLocal8Bit().constData(),
                 request.text.toLocal8Bit().constData());
    // The message is only logged; the answer is whatever the request calls its default.
    return request.DefaultAnswer();
}

std::optional<std::filesystem::path> Prompts::OpenPath(const FileChoice&) {
    return std::nullopt;
}

std::optional<std::filesystem::path> Prompts::SavePath(const FileChoice&) {
    return std::nullopt;
}

bool Prompts::RunDialog(QDialog&) {
    return false;
}

Prompts* SetPrompts(Prompts* prompts) {
    return g_prompts.exchange(prompts);
}

Prompts& CurrentPrompts() {
    Prompts* prompts = g_prompts.load();
    return prompts ? *prompts : g_defaults;
}

} // namespace rk
