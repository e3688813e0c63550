#pragma once

// A warning beside an entry control whose value fails a check (a mistyped account number,
// say): the control is tinted and carries the warning as its tool tip, and the warning is
// shown in status panel 0 when the control is left with such a value. Nothing is refused: the
// value is stored as the rules decide.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLineEdit;

namespace ui {

class FieldWarning : public QObject {
    Q_OBJECT
public:
    using Check = std::function<QString(const QString &text)>;
    // Made a child of the edit; checks whenever the shown text changes.
    FieldWarning(QLineEdit *edit, Check check);
    // The warning for the text shown now (empty: none).
    const QString &warning() const { return m_warning; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    QPointer<QLineEdit> m_edit;
    Check m_check;
    QString m_warning;
    QString m_toolTip; // the control's own tool tip
};

// Attaches a warning to an edit (the object lives as long as the edit).
FieldWarning *warnWhen(QLineEdit *edit, FieldWarning::Check check);

} // namespace ui
