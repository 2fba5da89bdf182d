/*
 * Puts every message box through ShowMessage, which either asks an installed handler or runs a
 * modal QMessageBox whose title, icon and buttons follow the kind and button set. WithdrawMessage
 * cancels the ShowMessage call that is running now: it marks that call and rejects its box, and
 * the call then answers Withdrawn. A scope object gives each call its own current-box state and
 * restores the enclosing call's state on return, so nested calls each track their own box. The
 * remaining functions are thin wrappers that choose a kind or map settings messages.
 */
#include "frontend/widgets/message_boxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace kivo::gui {
namespace {

// A function-local static, created on first use.
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

/// The box ShowMessage shows now and whether it has been withdrawn.
struct OpenBox {
    // Stays null while a handler answers, so a withdrawal then only sets the flag.
    QMessageBox* box = nullptr;
    bool withdrawn = false;
};

OpenBox& CurrentBox() {
    static OpenBox current;
    return current;
}

/// Makes the box of one ShowMessage call the current one for as long as the call runs.
class CurrentBoxScope {
  public:
    // Saves the enclosing call's state and starts this call with none; the destructor puts it
    // back. If box B opens while box A is open and B returns, WithdrawMessage targets A again.
    CurrentBoxScope() : previous_(CurrentBox()) { CurrentBox() = {}; }
    ~CurrentBoxScope() { CurrentBox() = previous_; }
    CurrentBoxScope(const CurrentBoxScope&) = delete;
    CurrentBoxScope& operator=(const CurrentBoxScope&) = delete;
    // Reads the shared state, which belongs to this scope while it is the innermost one.
    bool Withdrawn() const { return CurrentBox().withdrawn; }

  private:
    OpenBox previous_;
};

QString TitleOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QStringLiteral("Information");
        case MessageKind::Error:
            return QStringLiteral("Error");
        case MessageKind::Confirm:
            return QStringLiteral("Confirm");
        case MessageKind::Plain:
        case MessageKind::ConversionError:
            break;
    }
    // Plain and ConversionError share the general title.
    return QStringLiteral("KIVO GUI");
}

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Error:
        case MessageKind::ConversionError:
            // ConversionError shares Error's icon but not its title.
            return QMessageBox::Critical;
        case MessageKind::Confirm:
            return QMessageBox::Question;
        case MessageKind::Plain:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
    Handler() = std::move(handler);
}

void WithdrawMessage() {
    OpenBox& current = CurrentBox();
    current.withdrawn = true;
    // Rejecting ends the box's modal loop, so a ShowMessage waiting in exec returns.
    if (current.box != nullptr) current.box->reject();
}

MessageAnswer ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                          MessageButtons buttons) {
    const CurrentBoxScope scope;
    if (Handler()) {
        const MessageAnswer answer = Handler()(kind, text, buttons);
        // A withdrawal made while the handler ran overrides the handler's answer.
        return scope.Withdrawn() ? MessageAnswer::Withdrawn : answer;
    }
    // Created without buttons, so only the set chosen below is shown.
    QMessageBox box(IconOf(kind), TitleOf(kind), text, QMessageBox::NoButton, parent);
    QAbstractButton* stop = nullptr;
    QAbstractButton* letFinish = nullptr;
    switch (buttons) {
        case MessageButtons::StopLetFinishCancel:
            // The custom buttons are kept so the click can be recognised after exec.
            stop = box.addButton(QStringLiteral("&Stop run"), QMessageBox::DestructiveRole);
            letFinish = box.addButton(QStringLiteral("&Let it finish"), QMessageBox::AcceptRole);
            box.setDefaultButton(box.addButton(QMessageBox::Cancel));
            break;
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    // Set only just before exec; the scope restores the previous state when the call returns, so
    // the pointer to this local box does not outlive it.
    CurrentBox().box = &box;
    const int result = box.exec();
    // Checked first, because the reject done by WithdrawMessage would otherwise read as Cancel.
    if (scope.Withdrawn()) return MessageAnswer::Withdrawn;
    if (stop != nullptr && box.clickedButton() == stop) return MessageAnswer::Stop;
    if (letFinish != nullptr && box.clickedButton() == letFinish) return MessageAnswer::LetFinish;
    // Ok, Escape or a closed window give results not listed here and fall through; an Ok box then
    // answers Ok and any other box answers Cancel.
    switch (result) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        default:
            break;
    }
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

void ShowInformation(QWidget* parent, const QString& text) {
    ShowMessage(parent, MessageKind::Information, text);
}

void ShowError(QWidget* parent, const QString& text) {
    ShowMessage(parent, MessageKind::Error, text);
}

MessageAnswer AskConfirmation(QWidget* parent, const QString& text, MessageButtons buttons) {
    return ShowMessage(parent, MessageKind::Confirm, text, buttons);
}

// Maps each settings message kind onto the box of the same name.
void ShowSettingsMessage(QWidget* parent, const SettingsMessage& message) {
    const QString text = QString::fromStdString(message.text);
    switch (message.kind) {
        case SettingsMessageKind::Information:
            ShowInformation(parent, text);
            return;
        case SettingsMessageKind::Error:
            ShowError(parent, text);
            return;
        case SettingsMessageKind::Plain:
            ShowMessage(parent, MessageKind::Plain, text);
            return;
    }
}

// True when a message was shown, so callers can stop on a problem.
bool ShowSettingsProblem(QWidget* parent, const std::optional<SettingsMessage>& problem) {
    if (!problem) return false;
    ShowSettingsMessage(parent, *problem);
    return true;
}

}  // namespace kivo::gui
