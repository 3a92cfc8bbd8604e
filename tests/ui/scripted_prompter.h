/*
 * Takes the user's place in window tests: it installs itself as the prompter while it lives,
 * records each message or file request, then answers from the front of the matching queue.
 */
#pragma once
// A prompter that answers from a script and records every message the window showed.
#include <QList>
#include <QString>
#include <deque>

#include "platform/prompter.h"

namespace qdr::test {

struct ShownMessage {
  QString text;
  QString caption;
  ui::Buttons buttons;
  ui::Icon icon;
};

class ScriptedPrompter : public ui::Prompter {
 public:
  ScriptedPrompter() { ui::InstallPrompter(this); }
  // Leaves no prompter installed rather than the previous one, so the lifetimes of two must not
  // overlap.
  ~ScriptedPrompter() override { ui::InstallPrompter(nullptr); }

  ui::Answer Message(QWidget*, const QString& text, const QString& caption, ui::Buttons buttons,
                     ui::Icon icon) override {
    shown.append({text, caption, buttons, icon});
    // unscripted, the user agrees
    if (answers.empty())
      return buttons == ui::Buttons::YesNo || buttons == ui::Buttons::YesNoSafeNo ? ui::Answer::Yes : ui::Answer::Ok;
    const ui::Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<QString> ChooseFile(QWidget*, const ui::FileRequest& request) override {
    requests.append(request);
    // Without a scripted file the choice counts as cancelled, whereas an unscripted message is
    // agreed to.
    if (files.empty()) return std::nullopt;
    const QString file = files.front();
    files.pop_front();
    return file;
  }

  QList<ShownMessage> shown;
  std::deque<ui::Answer> answers;
  QList<ui::FileRequest> requests;
  std::deque<QString> files;
};

}  // namespace qdr::test
