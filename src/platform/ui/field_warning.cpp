#include "field_warning.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QStatusTipEvent>

namespace ui {

FieldWarning::FieldWarning(QLineEdit *edit, Check check) : QObject(edit), m_edit(edit), m_check(std::move(check))
{
    setObjectName(QStringLiteral("FieldWarning"));
    m_toolTip = edit->toolTip();
    connect(edit, &QLineEdit::textChanged, this, [this]() { update(); });
    edit->installEventFilter(this);
    update();
}

void FieldWarning::update()
{
    if (!m_edit) return;
    const QString now = m_check ? m_check(m_edit->text()) : QString();
    if (now == m_warning) return;
    m_warning = now;
    // A soft orange that reads as "look here" without hiding the text.
    m_edit->setStyleSheet(m_warning.isEmpty() ? QString() : QStringLiteral("QLineEdit { background: #ffe2b8; }"));
    m_edit->setToolTip(m_warning.isEmpty() ? m_toolTip : m_warning);
    m_edit->setProperty("warning", m_warning);
}

bool FieldWarning::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut && !m_warning.isEmpty()) {
        QStatusTipEvent tip(m_warning);
        QCoreApplication::sendEvent(m_edit, &tip);
    }
    return false;
}

FieldWarning *warnWhen(QLineEdit *edit, FieldWarning::Check check) { return new FieldWarning(edit, std::move(check)); }

} // namespace ui
