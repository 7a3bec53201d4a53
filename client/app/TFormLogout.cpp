#include "app/TFormLogout.h"
#include "ui_TFormLogout.h"

#include "app/Artwork.h"
#include "app/LoginAnswer.h"
#include "backend/Answers.h"
#include "backend/Mailer.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/SmtpPassword.h"
#include "backend/TransportError.h"
#include "ui/Dialogs.h"
#include "ui/LoginState.h"
#include "ui/WaitCursor.h"

#if defined(VELUNDA_HAVE_PAYROLL)
#include "payroll/TabSheetGestionador.h"
#endif

#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

TFormLogout* FormLogout = nullptr;

namespace {

const QString kMensajeErrorServidor = u"Error en el servidor!!!"_s;
const QString kMensajeNoAutorizado = u"Usuario no autorizado!!!"_s;
const QString kMensajeApacheInactivo = u"El servidor apache no esta activo!!!"_s;

const QColor kAzul(0, 64, 128);
const QColor kRojo(196, 0, 0);
const QColor kFondo(238, 242, 247);
const QColor kFoco(255, 200, 0);

// What palettes cannot give the shell: the password boxes mask with "#", and a button
// that has the keyboard focus shows a ring (the flat filled buttons, the link and the eye
// show no focus of their own, so Tab would move through them unseen). The ring is amber
// inside a dark blue edge, so that it shows on blue, red and white alike.
class ShellStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus))
            drawFocusRing(painter, option->rect);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_ToolButton && (option->state & State_HasFocus))
            drawFocusRing(painter, option->rect);
    }

private:
    static void drawFocusRing(QPainter* painter, const QRect& rect)
    {
        painter->save();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(kAzul, 2));
        painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
        painter->setPen(QPen(kFoco, 2));
        painter->drawRect(QRectF(rect).adjusted(3, 3, -3, -3));
        painter->restore();
    }
};

// Runs action on Enter in each of the edits.
void onEnter(std::initializer_list<QLineEdit*> edits, QObject* context, std::function<void()> action)
{
    for (QLineEdit* edit : edits)
        QObject::connect(edit, &QLineEdit::returnPressed, context, action);
}

} // namespace

QString NuevoCodigoRecuperacion()
{
    const quint64 code = QRandomGenerator::system()->bounded(Q_UINT64_C(9000000000)) + Q_UINT64_C(1000000000);
    return QString::number(code);
}

const QStringList& TFormLogout::pageOrder()
{
    static const QStringList order = {
        u"TabSheetInicio"_s,
        u"TabSheetRoles"_s,
        u"TabSheetDigitalizacion"_s,
        u"TabSheetRecoperarContrasena"_s,
        u"TabSheetRegistroEntregaProducto"_s,
        u"TabSheetCambiarContrasena"_s,
        u"TabSheetPagoCajaCentral"_s,
        u"TabSheetGestionador"_s,
        u"TabSheet1Comedor"_s,
    };
    return order;
}

TFormLogout::TFormLogout(QWidget* parent) : TFormLogout(WorkPages::Now, parent) {}

TFormLogout::TFormLogout(WorkPages workPages, QWidget* parent)
    : QMainWindow(parent),
      IdUsuario(loginState().IdUsuario),
      Usuario(loginState().Usuario),
      Procesando(loginState().Procesando),
      ui(new Ui::TFormLogout)
{
    ui->setupUi(this);
    if (!FormLogout)
        FormLogout = this;

    // A fixed frame with the system menu and minimise only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    applyLook();

    ui->ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Buttons do not take the focus from the edits when clicked; Tab still reaches them,
    // and Enter presses the one that has the focus, as Space does.
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->setFocusPolicy(Qt::TabFocus);
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
    ui->Edit6->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_s), ui->Edit6));

    connect(ui->SpeedButton1, &QPushButton::clicked, this, &TFormLogout::SpeedButton1Click);
    connect(ui->SpeedButton2, &QPushButton::clicked, this, &TFormLogout::SpeedButton2Click);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TFormLogout::SpeedButton3Click);
    connect(ui->SpeedButton4, &QPushButton::clicked, this, &TFormLogout::SpeedButton4Click);
    connect(ui->SpeedButton5, &QPushButton::clicked, this, &TFormLogout::SpeedButton5Click);
    connect(ui->SpeedButton6, &QPushButton::clicked, this, &TFormLogout::SpeedButton6Click);
    connect(ui->SpeedButton7, &QPushButton::clicked, this, &TFormLogout::SpeedButton7Click);
    connect(ui->SpeedButton8, &QPushButton::clicked, this, &TFormLogout::SpeedButton8Click);
    connect(ui->SpeedButton9, &QPushButton::clicked, this, &TFormLogout::SpeedButton9Click);
    connect(ui->SpeedButton10, &QPushButton::clicked, this, &TFormLogout::SpeedButton10Click);

    // Keyboard: Enter confirms the page, Escape leaves it.
    onEnter({ui->Edit1, ui->Edit2}, this, [this] { SpeedButton1Click(); });
    onEnter({ui->Edit5}, this, [this] { SpeedButton7Click(); });
    onEnter({ui->Edit6, ui->Edit7, ui->Edit8}, this, [this] { SpeedButton9Click(); });
    for (QWidget* p : {ui->TabSheetRoles, ui->TabSheetRecoperarContrasena, ui->TabSheetCambiarContrasena}) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), p, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, this, [this] { showPage(u"TabSheetInicio"_s); });
    }
    ui->ComboBox1->installEventFilter(this);

    if (workPages == WorkPages::Now)
        addWorkPages();

    ui->TabSheetInicio->installEventFilter(this);
    showPage(u"TabSheetInicio"_s);
    ui->Edit1->setFocus();
}

TFormLogout::~TFormLogout()
{
    if (FormLogout == this)
        FormLogout = nullptr;
    delete ui;
}

// The look of the shell's pages, with palettes and fonts (a style sheet would slow the
// first paint): the buttons "Iniciar" and "Aceptar" (and the other confirming buttons) are
// flat and filled dark blue, "Salir" and "Cancelar" dark red, both with white text; the
// password boxes mask with "#".
void TFormLogout::applyLook()
{
    setWindowIcon(artwork::windowIcon());
    for (QWidget* own : {ui->TabSheetInicio, ui->TabSheetRoles, ui->TabSheetRecoperarContrasena,
                         ui->TabSheetRegistroEntregaProducto, ui->TabSheetCambiarContrasena}) {
        QPalette background = own->palette();
        background.setColor(QPalette::Window, kFondo);
        own->setPalette(background);
        own->setAutoFillBackground(true);
    }
    for (QFrame* card : {ui->card_TabSheetInicio, ui->card_TabSheetRoles, ui->card_TabSheetRecoperarContrasena,
                         ui->card_TabSheetCambiarContrasena}) {
        QPalette white = card->palette();
        white.setColor(QPalette::Window, Qt::white);
        card->setPalette(white);
        card->setAutoFillBackground(true);
    }
    for (QLabel* title : {ui->Label3, ui->Label4, ui->Label7, ui->Label8}) {
        QFont font = title->font();
        font.setPointSizeF(font.pointSizeF() * 2);
        font.setBold(true);
        title->setFont(font);
        QPalette blue = title->palette();
        blue.setColor(QPalette::WindowText, kAzul);
        title->setPalette(blue);
    }
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const QString kind = button->property("class").toString();
        QPalette colours = button->palette();
        QFont font = button->font();
        if (kind == u"primary" || kind == u"danger") {
            colours.setColor(QPalette::Button, kind == u"primary" ? kAzul : kRojo);
            colours.setColor(QPalette::ButtonText, Qt::white);
            button->setFlat(true);
            button->setAutoFillBackground(true);
            button->setMinimumHeight(32);
            font.setBold(true);
        } else if (kind == u"link") {
            colours.setColor(QPalette::ButtonText, kAzul);
            font.setUnderline(true);
        }
        button->setPalette(colours);
        button->setFont(font);
    }
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setMinimumHeight(28);
    ui->ComboBox1->setMinimumHeight(28);
    auto* shellStyle = new ShellStyle;
    shellStyle->setParent(this);
    for (QLineEdit* password : {ui->Edit2, ui->Edit7, ui->Edit8})
        password->setStyle(shellStyle);
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->setStyle(shellStyle);

    const qreal ratio = devicePixelRatioF();
    const QPixmap emblem = artwork::logo(96, ratio);
    for (QLabel* logo : {ui->ImageLogoInicio, ui->ImageLogoRoles, ui->ImageLogoRecuperar, ui->ImageLogoCambiar})
        logo->setPixmap(emblem);
    ui->SpeedButton3->setIcon(artwork::eye(false));
    ui->SpeedButton3->setIconSize(QSize(20, 20));
    ui->SpeedButton3->setAutoRaise(true);
}

void TFormLogout::addWorkPages()
{
    if (workPagesAdded_)
        return;
    workPagesAdded_ = true;
#if defined(VELUNDA_HAVE_PAYROLL)
    auto* gestionador = new TabSheetGestionador;
    insertPage(gestionador);
    connect(gestionador, &TabSheetGestionador::volverClicked, this, [this] { showPage(u"TabSheetRoles"_s); });
#endif
}

QStackedWidget* TFormLogout::PageControl1() const
{
    return ui->PageControl1;
}

QWidget* TFormLogout::page(const QString& name) const
{
    for (int i = 0; i < ui->PageControl1->count(); ++i) {
        if (ui->PageControl1->widget(i)->objectName() == name)
            return ui->PageControl1->widget(i);
    }
    return nullptr;
}

void TFormLogout::insertPage(QWidget* newPage)
{
    const qsizetype rank = pageOrder().indexOf(newPage->objectName());
    Q_ASSERT_X(rank >= 0, "TFormLogout::insertPage", "the page has no place in the page order");
    int at = 0;
    while (at < ui->PageControl1->count()
           && pageOrder().indexOf(ui->PageControl1->widget(at)->objectName()) < rank)
        ++at;
    ui->PageControl1->insertWidget(at, newPage);
}

void TFormLogout::showPage(const QString& name)
{
    if (QWidget* p = page(name))
        ui->PageControl1->setCurrentWidget(p);
}

QString TFormLogout::currentPageName() const
{
    QWidget* current = ui->PageControl1->currentWidget();
    return current ? current->objectName() : QString();
}

QStringList TFormLogout::Perfiles() const
{
    QStringList entries;
    for (int i = 0; i < ui->ComboBox1->count(); ++i)
        entries.append(ui->ComboBox1->itemText(i));
    return entries;
}

bool TFormLogout::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the closed profile list acts like "Aceptar".
    if (watched == ui->ComboBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SpeedButton5Click();
            return true;
        }
    }
    if (watched == ui->TabSheetInicio && event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        ui->TabSheetInicio->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &TFormLogout::firstPainted, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormLogout::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, also while hidden windows exist.
    event->accept();
    QCoreApplication::exit(0);
}

// ---- Login and profile choice -------------------------------------------------------

void TFormLogout::SpeedButton1Click()
{
    const QString nombre = ui->Edit1->text();
    try {
        QByteArray answer;
        {
            WaitCursor wait;
            answer = PostForm(u"/logout.php"_s, {u"usuario="_s + nombre, u"contrasena="_s + ui->Edit2->text()});
        }
        if (isEmptyAnswer(answer)) {
            dialogs().message(kMensajeErrorServidor);
            return;
        }
        if (isAccesoDenegado(answer)) {
            dialogs().message(kMensajeNoAutorizado);
            return;
        }
        // The whole answer is read before anything changes: a bad answer leaves the
        // previous login state as it was.
        const LoginAnswer granted = ParseLoginAnswer(answer);
        ui->ComboBox1->clear();
        ui->ComboBox1->addItems(granted.perfiles);
        loginState().Perfiles = granted.perfiles;
        if (granted.idUsuario)
            IdUsuario = *granted.idUsuario;
        Usuario = nombre;
        ui->Edit3->setText(nombre);
        ui->ComboBox1->setCurrentIndex(granted.perfiles.isEmpty() ? -1 : 0);
        showPage(u"TabSheetRoles"_s);
        ui->ComboBox1->setFocus();
    } catch (const std::exception&) {
        dialogs().message(kMensajeApacheInactivo);
    }
}

void TFormLogout::SpeedButton2Click()
{
    close();
    QCoreApplication::exit(0);
}

void TFormLogout::SpeedButton3Click()
{
    const bool clear = ui->Edit2->echoMode() == QLineEdit::Normal;
    ui->Edit2->setEchoMode(clear ? QLineEdit::Password : QLineEdit::Normal);
    ui->SpeedButton3->setIcon(artwork::eye(!clear));
}

void TFormLogout::SpeedButton5Click()
{
    const QString perfil = ui->ComboBox1->currentText();
    if (perfil == u"REGISTRADOR") {
        if (page(u"TabSheetDigitalizacion"_s)) {
            setWindowTitle(Usuario);
            showPage(u"TabSheetDigitalizacion"_s);
        }
    } else if (perfil == u"COMEDOR") {
        if (page(u"TabSheet1Comedor"_s)) {
            setWindowTitle(Usuario);
            showPage(u"TabSheet1Comedor"_s);
        }
    } else if (perfil == u"RESPONSABLE KEM") {
#if defined(VELUNDA_HAVE_PAYROLL)
        if (auto* gestionador = qobject_cast<TabSheetGestionador*>(page(u"TabSheetGestionador"_s))) {
            CargarPlanilla();
            showPage(u"TabSheetGestionador"_s);
            // The holders page comes first; until it is built the payroll list opens.
            QStackedWidget* inner = gestionador->PageControl2();
            QWidget* first = inner->findChild<QWidget*>(u"becarios"_s, Qt::FindDirectChildrenOnly);
            inner->setCurrentWidget(first && inner->indexOf(first) >= 0 ? first : gestionador->planillas());
        }
#endif
    } else if (perfil == u"CAJA") {
        if (page(u"TabSheetPagoCajaCentral"_s)) {
            setWindowTitle(Usuario);
            showPage(u"TabSheetPagoCajaCentral"_s);
        }
    }
}

void TFormLogout::SpeedButton6Click()
{
    showPage(u"TabSheetInicio"_s);
}

// ---- Password recovery ----------------------------------------------------------------

void TFormLogout::SpeedButton4Click()
{
    showPage(u"TabSheetRecoperarContrasena"_s);
    ui->Edit5->clear();
    ui->Edit5->setFocus();
}

void TFormLogout::SpeedButton7Click()
{
    const QString correo = ui->Edit5->text();
    const QString codigo = NuevoCodigoRecuperacion();
    {
        WaitCursor wait;
        const Settings& s = settings();
        SmtpServer server{s.smtpHost, s.smtpPort, s.smtpAccount, {}, s.smtpCaFile};
        if (const auto password = ReadSmtpPassword())
            server.password = *password;
        else
            throw MailError("No hay una contraseña guardada para la cuenta de correo (SmtpPassword)");
        MailMessage mail{u"Administración"_s, s.smtpAccount, correo, u"Codigo para recuperar contraseña"_s,
                         u"El codigo para para recuperar su contraseña es: "_s + codigo};
        // A failed mail reaches the general error handler: nothing is registered.
        SendMail(server, mail);
    }

    QByteArray answer;
    try {
        WaitCursor wait;
        answer = PostForm(u"/colocarCodigoRecuperacion.php"_s,
                          {u"codigoRecuperacion="_s + codigo, u"correoElectronicoUsuario="_s + correo});
    } catch (const TransportError&) {
        dialogs().message(u"Hay un problema con la conección con el servidor!!"_s);
    }
    if (isPositivo(answer))
        dialogs().message(u"Se envio un codigo de recuperación de su contraseña a su correo electronico. Por favor revice. Gracias!!"_s);

    showPage(u"TabSheetCambiarContrasena"_s);
    ui->Edit6->clear();
    ui->Edit7->clear();
    ui->Edit8->clear();
    ui->Edit6->setFocus();
}

void TFormLogout::SpeedButton8Click()
{
    showPage(u"TabSheetInicio"_s);
}

void TFormLogout::SpeedButton9Click()
{
    if (ui->Edit6->text().isEmpty()) {
        dialogs().message(u"No se tiene ningún codigo de recuperación. Por favor introduce un codigo"_s);
        ui->Edit6->setFocus();
        return;
    }
    if (ui->Edit7->text().isEmpty()) {
        dialogs().message(u"No se tiene ninguna contraseña. Por favor introduce una contraseña"_s);
        ui->Edit7->setFocus();
        return;
    }
    if (ui->Edit8->text().isEmpty()) {
        dialogs().message(u"No se tiene ningun dato de confirmación de contraseña. Por favor introduce datos de confirmación"_s);
        return;
    }
    if (ui->Edit7->text() != ui->Edit8->text()) {
        dialogs().message(u"Verifique que los datos de contraseña y confirmación sean iguales"_s);
        ui->Edit7->setFocus();
        return;
    }

    QByteArray answer;
    try {
        WaitCursor wait;
        answer = PostForm(u"/cambiarContrasena.php"_s,
                          {u"codigoRecuperacion="_s + ui->Edit6->text(), u"contrasena="_s + ui->Edit7->text()});
    } catch (const TransportError&) {
        dialogs().message(u"Existe un error de conección"_s);
    }
    if (isPositivo(answer))
        dialogs().message(u"Se cambio su contraseña exitosamente!!!"_s);
    showPage(u"TabSheetInicio"_s);
}

void TFormLogout::SpeedButton10Click()
{
    showPage(u"TabSheetInicio"_s);
}
