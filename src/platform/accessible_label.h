#pragma once
// The accessible interface of labels.
class QAccessibleInterface;
class QLabel;
class QWidget;

namespace qdr::ui {

QAccessibleInterface* MakeLabelInterface(QWidget* widget);

// Makes `label` a line of news for a reader (a message line): a notification, whose every
// new text TellReadersTextChanged announces. Call it before the label is first shown.
void ReadAsNews(QLabel* label);

// Tells readers that `label`'s text changed, for labels Qt doesn't tell of: one named apart
// from its text (whose name holds the text), and a line of news (announced).
void TellReadersTextChanged(QLabel* label);

}  // namespace qdr::ui
