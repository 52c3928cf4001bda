#include "platform/qt/TextControls.h"

#include <QUrl>

namespace tarvo::qt {

QString withoutMnemonics(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'&' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

QPlainTextEdit* createMultilineEdit(const ui::Control& control, QWidget* parent) {
    auto* e = new QPlainTextEdit(parent);
    e->setFrameShape(control.hasStyle(ui::style::Border) ? QFrame::StyledPanel : QFrame::NoFrame);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than the line breaks inside itself; with the horizontal scroll bar off, its
    // end would otherwise be out of sight.
    e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setTabChangesFocus(true);
    if (control.hasStyle(ui::style::ReadOnly)) {
        e->setReadOnly(true);
        // Must follow setReadOnly, which sets interaction flags of its own without selection by
        // keyboard.
        e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QPalette pal = e->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Window));
        e->setPalette(pal);
    }
    return e;
}

void showMultilineText(QPlainTextEdit& edit, const ui::Control& control) {
    const QString text = QString::fromStdString(control.text());
    if (edit.toPlainText() != text) edit.setPlainText(text);
}

QLabel* createLink(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setOpenExternalLinks(true);
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Must come after the interaction flags: keyboard access to links makes QLabel set its focus
    // policy to StrongFocus.
    l->setFocusPolicy(Qt::TabFocus);
    return l;
}

void showLink(QLabel& label, const ui::Control& control) {
    const QString text = QString::fromStdString(control.text()).toHtmlEscaped();
    // The URL in its encoded form, then escaped for the attribute: it cannot end the tag.
    const QUrl url(QString::fromStdString(control.target()));
    const QString href = QString::fromLatin1(url.toEncoded()).toHtmlEscaped();
    // Both values go in with one arg call, so a "%1" in the text or a "%20" in the address is not
    // taken for a placeholder. Without a usable target the text appears as no link.
    label.setText(href.isEmpty() ? text : QStringLiteral("<a href=\"%1\">%2</a>").arg(href, text));
}

} // namespace tarvo::qt
