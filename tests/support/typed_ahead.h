// SPDX-License-Identifier: GPL-2.0-or-later
// Standard input that holds what a user typed ahead, for as long as the
// object lives (the program started meanwhile inherits it); then the old
// standard input again.
#pragma once
#include <unistd.h>

#include <string>

namespace testsupport {

class TypedAhead {
 public:
  explicit TypedAhead(const std::string& text) {
    if (pipe(pipe_) != 0) return;
    old_ = dup(0);
    dup2(pipe_[0], 0);
    ok_ = write(pipe_[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  ~TypedAhead() {
    if (old_ < 0) return;
    dup2(old_, 0);
    close(old_);
    close(pipe_[0]);
    close(pipe_[1]);
  }
  TypedAhead(const TypedAhead&) = delete;
  TypedAhead& operator=(const TypedAhead&) = delete;
  bool Ready() const { return ok_; }

 private:
  int pipe_[2] = {-1, -1};
  int old_ = -1;
  bool ok_ = false;
};

}  // namespace testsupport
