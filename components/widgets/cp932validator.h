#pragma once
// A line edit's validator for text that is kept as CP932: what the code
// page cannot hold cannot be typed, so nothing is lost when it is stored.
#include "platform/cp932.h"

#include <QValidator>

namespace rk {

class Cp932Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return ToCp932(input) ? Acceptable : Invalid; }
};

} // namespace rk
