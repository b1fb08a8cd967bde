#include "startup/frmBusy.h"

#include "platform/ui/UserInterface.h"
#include "startup/modwindowOnTop.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

frmBusy::frmBusy(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_lblText(new QLabel(QStringLiteral("Label1"), this)),
      m_cmdCancel(new QPushButton(QStringLiteral("Annuleren"), this))
{
    setObjectName(QStringLiteral("frmBusy"));
    setWindowTitle(QStringLiteral("Caption"));
    m_lblText->setObjectName(QStringLiteral("lblText"));
    m_lblText->setWordWrap(true);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmBusy::Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblText);
    layout->addWidget(m_cmdCancel, 0, Qt::AlignHCenter);

    setFixedSize(twipsToPixels(4800), twipsToPixels(kHeightTwips));
    // Two window heights below the top of the screen, centred across it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + area.width() / 2 - width() / 2, area.top() + 2 * height());
    }
    m_cmdCancel->hide();
}

int frmBusy::twipsToPixels(int twips) const
{
    return twips * logicalDpiY() / 1440;
}

void frmBusy::Show()
{
    show();
}

void frmBusy::Refresh()
{
    // A forced paint: the members are applied even before the window system
    // has exposed the window, and the new texts are drawn while the caller
    // keeps the thread busy.
    applyMembers();
    repaint();
    platform::ui::current().doEvents();
    modwindowOnTop::fncSetWindowOnTop(this);
}

void frmBusy::Unload()
{
    close();
}

void frmBusy::paintEvent(QPaintEvent* event)
{
    applyMembers();
    QWidget::paintEvent(event);
}

void frmBusy::applyMembers()
{
    if (windowTitle() != prmCaption())
        setWindowTitle(prmCaption());
    if (m_lblText->text() != prmText())
        m_lblText->setText(prmText());
    m_cmdCancel->setVisible(AllowCancel());
    const int height = twipsToPixels(AllowCancel() ? kHeightWithCancelTwips : kHeightTwips);
    if (this->height() != height)
        setFixedHeight(height);
}
