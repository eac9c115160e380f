/*
 * Builds the floating background panel and keeps OK enabled according to the choice: a colour
 * always allows OK, a picture only when its path names an existing file. The window loads a
 * background with fill, reads the result back through useImage, swatchColor, imageFile and
 * useToAll, and acts on the btnOKClick signal. The swatch is a plain label, so clicks on it, and
 * key releases in the picture field, arrive through eventFilter. The chosen colour is kept in
 * m_color as an integer and turned into the label's background with colorFromWindowsColor.
 */
#include "background_panel.h"

#include "dialogs/extend_dialogs.h"
#include "dialogs/key_filters.h"
#include "render/item_picture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The swatch's colour at start and whenever the panel shows a picture background.
constexpr qint32 kWhite = 0xFFFFFF;

} // namespace

TBackgroundPanel::TBackgroundPanel(QWidget *parent) : TFloatingPanel(QStringLiteral("pnlSetBackground"), parent)
{
    m_rbSetColor = new QRadioButton(QStringLiteral("Use color"), this);
    m_rbSetColor->setObjectName(QStringLiteral("rbSetColor"));
    // Colour mode at start matches the initial control states below, where the picture field and
    // its browse button are disabled.
    m_rbSetColor->setChecked(true);
    m_rbSetImage = new QRadioButton(QStringLiteral("Use image"), this);
    m_rbSetImage->setObjectName(QStringLiteral("rbSetImage"));
    m_shpBackgroundColor = new QLabel(this);
    m_shpBackgroundColor->setObjectName(QStringLiteral("shpBackgroundColor"));
    m_shpBackgroundColor->setFixedSize(40, 22);
    m_shpBackgroundColor->setFrameShape(QFrame::Box);
    m_shpBackgroundColor->setAutoFillBackground(true);
    m_shpBackgroundColor->setCursor(Qt::PointingHandCursor);
    m_shpBackgroundColor->installEventFilter(this);
    m_edtBackgroundImage = new QLineEdit(this);
    m_edtBackgroundImage->setObjectName(QStringLiteral("edtBackgroundImage"));
    m_edtBackgroundImage->setAccessibleName(QStringLiteral("Background picture file"));
    m_edtBackgroundImage->setEnabled(false);
    m_edtBackgroundImage->installEventFilter(this);
    TKeyFilter::attach(m_edtBackgroundImage, DirectoryKeyPress);
    m_btnSelBackgroundImage = new QPushButton(QStringLiteral("..."), this);
    m_btnSelBackgroundImage->setObjectName(QStringLiteral("btnSelBackgroundImage"));
    m_btnSelBackgroundImage->setEnabled(false);
    m_btnSelBackgroundImage->setFixedWidth(30);
    m_chkUseToAll = new QCheckBox(QStringLiteral("Apply to all of the pages"), this);
    m_chkUseToAll->setObjectName(QStringLiteral("chkUseToAll"));
    m_chkUseToAll->setChecked(true);
    m_btnOK = new QPushButton(QStringLiteral("OK"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    // Paints the swatch before the first fill call, so it is never shown unfilled.
    setSwatchColor(kWhite);

    auto *layout = new QVBoxLayout(this);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(m_rbSetColor);
    colorRow->addWidget(m_shpBackgroundColor);
    colorRow->addStretch(1);
    auto *imageRow = new QHBoxLayout;
    imageRow->addSpacing(20);
    imageRow->addWidget(m_edtBackgroundImage, 1);
    imageRow->addWidget(m_btnSelBackgroundImage);
    layout->addLayout(colorRow);
    layout->addWidget(m_rbSetImage);
    layout->addLayout(imageRow);
    layout->addWidget(m_chkUseToAll);
    layout->addWidget(m_btnOK, 0, Qt::AlignRight);
    resize(300, 170);

    connect(m_rbSetColor, &QRadioButton::clicked, this, &TBackgroundPanel::rbSetColorClick);
    connect(m_rbSetImage, &QRadioButton::clicked, this, &TBackgroundPanel::rbSetImageClick);
    connect(m_edtBackgroundImage, &QLineEdit::textChanged, this, &TBackgroundPanel::edtBackgroundImageChange);
    connect(m_btnSelBackgroundImage, &QPushButton::clicked, this, &TBackgroundPanel::btnSelBackgroundImageClick);
    connect(m_btnOK, &QPushButton::clicked, this, &TBackgroundPanel::btnOKClick);
}

QString TBackgroundPanel::pictureFilter()
{
    // Pairs of description and patterns joined by '|'; the string is passed unchanged to
    // SelectPicture.
    return QStringLiteral("Android Image files(*.png,*.jpg,*.gif)|*.png;*.jpg;*.gif|PNG files(*.png)|*.png|"
                          "JPEG files(*.jpg)|*.jpg|GIF files(*.gif)|*.gif");
}

void TBackgroundPanel::fill(int backgroundType, qint32 backgroundColor, const QString &backgroundImage,
                            bool useToAllEnabled, bool useToAll)
{
    // Any non-zero type counts as a picture. The swatch is then reset to white rather than given
    // backgroundColor, so switching to colour afterwards starts from white.
    if (backgroundType != 0) {
        m_rbSetImage->setChecked(true);
        setSwatchColor(kWhite);
        m_edtBackgroundImage->setText(backgroundImage);
        enableColorControls(false);
    } else {
        m_rbSetColor->setChecked(true);
        setSwatchColor(backgroundColor);
        m_edtBackgroundImage->clear();
        enableColorControls(true);
    }
    // OK follows the same rules as a choice made by hand.
    m_btnOK->setEnabled(!useImage() || imageFileExists());
    // useToAllEnabled only greys the box out; its checked state still comes from useToAll.
    m_chkUseToAll->setEnabled(useToAllEnabled);
    m_chkUseToAll->setChecked(useToAll);
}

bool TBackgroundPanel::useImage() const
{
    return m_rbSetImage->isChecked();
}

QString TBackgroundPanel::imageFile() const
{
    return m_edtBackgroundImage->text();
}

bool TBackgroundPanel::useToAll() const
{
    return m_chkUseToAll->isChecked();
}

bool TBackgroundPanel::imageFileExists() const
{
    const QString text = m_edtBackgroundImage->text();
    // An empty field fails without asking the file system; a folder or a missing path fails
    // isFile.
    return !text.isEmpty() && QFileInfo(text).isFile();
}

// The swatch and the picture controls exclude each other: true enables only the swatch, false only
// the field and its browse button.
void TBackgroundPanel::enableColorControls(bool color)
{
    m_shpBackgroundColor->setEnabled(color);
    m_edtBackgroundImage->setEnabled(!color);
    m_btnSelBackgroundImage->setEnabled(!color);
}

void TBackgroundPanel::rbSetColorClick()
{
    enableColorControls(true);
    m_btnOK->setEnabled(true);
}

void TBackgroundPanel::rbSetImageClick()
{
    enableColorControls(false);
    m_btnOK->setEnabled(imageFileExists());
}

void TBackgroundPanel::edtBackgroundImageChange()
{
    // Text also changes through fill and browsing, so colour mode keeps OK enabled here whatever
    // the field holds.
    m_btnOK->setEnabled(imageFileExists() || m_rbSetColor->isChecked());
}

void TBackgroundPanel::edtBackgroundImageKeyUp()
{
    // Ignores the colour choice, unlike the text-change handler; the field is disabled in colour
    // mode and so gets no key releases there.
    m_btnOK->setEnabled(imageFileExists());
}

void TBackgroundPanel::btnSelBackgroundImageClick()
{
    QString chosen;
    // The field changes only when the dialog reports a choice; that change re-runs the OK check
    // through textChanged.
    if (SelectPicture(m_edtBackgroundImage->text(), pictureFilter(), window(), chosen))
        m_edtBackgroundImage->setText(chosen);
}

void TBackgroundPanel::shpBackgroundColorMouseDown()
{
    // The dialog starts from the current m_color, and its result becomes the swatch colour and
    // m_color.
    setSwatchColor(SelectColor(m_color, window()));
}

void TBackgroundPanel::setSwatchColor(qint32 color)
{
    m_color = color;
    QPalette swatch = m_shpBackgroundColor->palette();
    swatch.setColor(QPalette::Window, colorFromWindowsColor(color));
    m_shpBackgroundColor->setPalette(swatch);
}

// Only a left press on an enabled swatch opens the colour dialog, and that press is consumed; key
// releases in the picture field are watched but still passed on.
bool TBackgroundPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_shpBackgroundColor && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_shpBackgroundColor->isEnabled()) {
        shpBackgroundColorMouseDown();
        return true;
    }
    if (watched == m_edtBackgroundImage && event->type() == QEvent::KeyRelease)
        edtBackgroundImageKeyUp();
    return TFloatingPanel::eventFilter(watched, event);
}
