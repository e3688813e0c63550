#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

enum class MsgKind { Information, Error, Confirmation, YesNoCancel, DeletionConfirmation };
enum class MsgAnswer { Ok, Yes, No, Cancel };

// Every message box of the program goes through here, so tests can script the answers.
class Msg {
public:
    static void information(const QString &text, QWidget *parent = nullptr);
    static void error(const QString &text, QWidget *parent = nullptr);
    // Yes/No question; true for Yes.
    static bool confirm(const QString &text, QWidget *parent = nullptr);
    // Yes/No question whose Yes deletes or replaces data: No is the default button, so that
    // Enter never deletes. True for Yes.
    static bool confirmDeletion(const QString &text, QWidget *parent = nullptr);
    // Yes/No/Cancel question.
    static MsgAnswer yesNoCancel(const QString &text, QWidget *parent = nullptr);

    // A handler that answers instead of showing a box (tests); nullptr restores the boxes.
    using Handler = std::function<MsgAnswer(MsgKind kind, const QString &text)>;
    static void setHandler(Handler handler);
    // The caption of the boxes (the program's title).
    static void setTitle(const QString &title);

private:
    static MsgAnswer ask(MsgKind kind, const QString &text, QWidget *parent);
};

// Runs a change of the tables: a refusal of the engine is shown as an error over parent, one a
// rule has already told the user about (db::Abort) passes silently. False when it was refused.
bool guarded(QWidget *parent, const std::function<void()> &change);

// Scripted answers for a test: records every message and answers from a queue (Yes when empty).
class ScriptedMsg {
public:
    ScriptedMsg();
    ~ScriptedMsg();
    void answer(MsgAnswer a) { m_answers.push_back(a); }
    struct Shown {
        MsgKind kind;
        QString text;
    };
    const std::vector<Shown> &shown() const { return m_shown; }
    QStringList texts() const;

private:
    std::vector<MsgAnswer> m_answers;
    std::vector<Shown> m_shown;
};

} // namespace ui
