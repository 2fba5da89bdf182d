#include "frontend/widgets/message_boxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace kivo::gui {
namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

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
    return QStringLiteral("KIVO GUI");
}

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Error:
        case MessageKind::ConversionError:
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

MessageAnswer ShowMessage(QWidget* parent, MessageKind kind, const QString& text,
                          MessageButtons buttons) {
    if (Handler()) return Handler()(kind, text, buttons);
    QMessageBox box(IconOf(kind), TitleOf(kind), text, QMessageBox::NoButton, parent);
    QAbstractButton* stop = nullptr;
    QAbstractButton* letFinish = nullptr;
    switch (buttons) {
        case MessageButtons::StopLetFinishCancel:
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
    const int result = box.exec();
    if (stop != nullptr && box.clickedButton() == stop) return MessageAnswer::Stop;
    if (letFinish != nullptr && box.clickedButton() == letFinish) return MessageAnswer::LetFinish;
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

bool ShowSettingsProblem(QWidget* parent, const std::optional<SettingsMessage>& problem) {
    if (!problem) return false;
    ShowSettingsMessage(parent, *problem);
    return true;
}

}  // namespace kivo::gui
