// The interrupt seam's double: no signal, or what a test's function answers
// at each question.
#pragma once

#include <functional>
#include <utility>

#include "runtime/interrupt.h"

namespace voxmere {

class ScriptedInterrupts final : public Interrupts {
 public:
  ScriptedInterrupts() = default;
  explicit ScriptedInterrupts(std::function<int()> answer) : answer_(std::move(answer)) {}

  int pending() const override {
    ++asked_;
    return answer_ ? answer_() : 0;
  }
  // How often the question was asked.
  int asked() const { return asked_; }

 private:
  std::function<int()> answer_;
  mutable int asked_ = 0;
};

}  // namespace voxmere
