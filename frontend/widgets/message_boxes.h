#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "frontend/core/settings_rules.h"

class QWidget;

namespace kivo::gui {

/// The kinds of message box: titles "Information", "Error", "Confirm" and "KIVO GUI"; a
/// conversion error has the error icon and the title "KIVO GUI".
enum class MessageKind { Information, Error, Confirm, Plain, ConversionError };
/// The buttons a box offers and the answer it gives; StopLetFinishCancel is the question about
/// a run still going ("&Stop run", "&Let it finish", "Cancel").
enum class MessageButtons { Ok, YesNo, YesNoCancel, StopLetFinishCancel };
/// Withdrawn: the box was closed by WithdrawMessage, not by the user.
enum class MessageAnswer { Ok, Yes, No, Cancel, Stop, LetFinish, Withdrawn };

/// Shows a modal message box and returns the answer. Every box of the front end goes through
/// here, so tests can answer without a modal loop (SetMessageBoxHandler).
MessageAnswer ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                          MessageButtons buttons = MessageButtons::Ok);

/// Replaces the boxes (tests): the handler gets kind, text and buttons and returns the answer.
using MessageBoxHandler = std::function<MessageAnswer(MessageKind, const QString&, MessageButtons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

/// Closes the box ShowMessage shows now, if any, which then answers Withdrawn (under a test
/// handler the answer becomes Withdrawn once the handler returns).
void WithdrawMessage();

/// Shortcuts for the common boxes.
void ShowInformation(QWidget* parent, const QString& text);
void ShowError(QWidget* parent, const QString& text);
MessageAnswer AskConfirmation(QWidget* parent, const QString& text, MessageButtons buttons);

/// Shows a message about the settings in the box of its kind.
void ShowSettingsMessage(QWidget* parent, const SettingsMessage& message);
/// Shows `problem` when there is one; true when it was shown.
bool ShowSettingsProblem(QWidget* parent, const std::optional<SettingsMessage>& problem);

}  // namespace kivo::gui
