// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A window surface for tests: boxes and options in memory, and a log of every call that changes
// what the user would see (writes, clears, messages, the end of the program).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "window/surface.h"

namespace bodymeasures {

class FakeSurface : public WindowSurface {
 public:
  std::map<Box, std::string> texts;
  bool male = false;
  bool female = false;
  std::vector<std::string> calls;

  std::string GetText(Box box) const override {
    const auto found = texts.find(box);
    return found == texts.end() ? std::string() : found->second;
  }
  void SetText(Box box, std::string_view text) override {
    texts[box] = std::string(text);
    calls.push_back("SetText " + std::string(BoxName(box)) + " " + std::string(text));
  }
  bool GetOption(Option option) const override { return option == Option::Male ? male : female; }
  void SetOption(Option option, bool selected) override {
    (option == Option::Male ? male : female) = selected;
    calls.push_back("SetOption " + std::string(OptionName(option)) +
                    (selected ? " true" : " false"));
  }
  void ShowMessage(std::string_view text) override {
    calls.push_back("ShowMessage " + std::string(text));
  }
  void EndProgram() override { calls.push_back("EndProgram"); }
};

}  // namespace bodymeasures
