// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The calculator's one window: real widgets built from the layout table, the window surface the
// actions work on, and the range bounds it keeps between actions.
#pragma once

#include <QButtonGroup>
#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "measures/number_conventions.h"
#include "window/accessibility.h"
#include "window/layout.h"
#include "window/surface.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bodymeasures {

class Announcer;
class LabelTops;

inline constexpr const char* kApplicationTitle = "Body Mass Index Calculator";

class frmMain : public ReadableWindow, public WindowSurface {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);

  std::string GetText(Box box) const override;
  void SetText(Box box, std::string_view text) override;
  bool GetOption(Option option) const override;
  void SetOption(Option option, bool selected) override;
  void ShowMessage(std::string_view text) override;
  void EndProgram() override;

  const WindowState& state() const { return state_; }

 signals:
  // Exit was chosen: the window is hidden, and whoever runs the event loop ends it. The window
  // does not end the loop itself, as the widget tests drive it with none running, and Qt keeps a
  // request to end a loop that is not running for the next one, a message box's.
  void endRequested();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // A text colour the layout fixes, shown as it is wherever it is legible.
  struct FixedColour {
    QWidget* widget;
    QColor wanted;
  };

  using ResultAction = void (*)(WindowSurface&, WindowState&, const NumberConventions&);

  void createControl(const ControlRow& entry, LabelTops& labelTops);
  void connectButtons();
  void createTabOrder();
  QWidget* optionsGroup();
  void showResultsOf(ResultAction action);
  QString writtenResults() const;
  void showFixedColour(const FixedColour& fixed);

  WindowState state_;
  NumberConventions conventions_;
  std::array<QLineEdit*, 8> boxes_{};
  // Each box's label and unit (with its leading blank), as a screen reader says its result.
  std::array<QString, 8> labels_;
  std::array<QString, 8> units_;
  // The boxes the running action wrote: cleared by showResultsOf, marked by SetText.
  std::array<bool, 8> written_{};
  Announcer* announcer_ = nullptr;
  QWidget* optionsGroup_ = nullptr;
  std::array<QRadioButton*, kOptionNames.size()> options_{};
  std::array<QPushButton*, kButtonNames.size()> buttons_{};
  QButtonGroup sexGroup_;
  std::vector<FixedColour> fixedColours_;
};

}  // namespace bodymeasures
