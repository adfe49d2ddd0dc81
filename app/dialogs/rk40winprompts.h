#pragma once
// RK40Win's prompts: the dialogs every program shows, and the jump and
// search dialogs of the editors.
#include "components/widgets/dialogprompts.h"

namespace rk {

class RK40WinPrompts : public DialogPrompts {
public:
    std::optional<int> JumpNumber(int count, int current) override;
    std::optional<SearchAnswer> SearchText() override;
};

} // namespace rk
