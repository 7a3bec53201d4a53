/*
 * Runs the main window: login, profile choice, password recovery and password change, each a page
 * of PageControl1. Work pages from workPages() are inserted among them by their page index. A
 * login posts the credentials, parses the answer with ParseLoginAnswer and fills the profile list.
 * Choosing a profile then opens the matching work page or its own window. sessionOpen_ records
 * whether the service holds a session: a non-refused login answer sets it, and endServiceSession
 * or sessionEndedByService clears it. Every return to the login page and closing the window end
 * the session.
 */
#include "app/TFormLogout.h"
#include "ui_TFormLogout.h"

#include "app/Artwork.h"
#include "app/LoginAnswer.h"
#include "app/WindowTable.h"
#include "backend/Answers.h"
#include "backend/Mailer.h"
#include "backend/PostForm.h"
#include "backend/Settings.h"
#include "backend/SmtpPassword.h"
#include "backend/Transport.h"
#include "backend/TransportError.h"
#include "ui/Dialogs.h"
#include "ui/FailureWays.h"
#include "ui/Guard.h"
#include "ui/LoginState.h"
#include "ui/Look.h"
#include "ui/SilentAbort.h"
#include "ui/WaitCursor.h"
#include "ui/WindowRegistry.h"


#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kMensajeErrorServidor = u"Error en el servidor!!!"_s;
const QString kMensajeNoAutorizado = u"Usuario no autorizado!!!"_s;
const QString kMensajeApacheInactivo = u"El servidor apache no esta activo!!!"_s;
const QString kMensajeSinConeccion = u"Hay un problema con la conección con el servidor!!"_s;
const QString kMensajeCodigoEnviado =
    u"Se envio un codigo de recuperación de su contraseña a su correo electronico. Por favor revice. Gracias!!"_s;

// The shell's own pages and their places in PageControl1; the work pages bring theirs.
struct ShellPage {
    // The name refers to TFormLogout's static page-name strings rather than a copy of them.
    const QString& name;
    int index;
};
const ShellPage kShellPages[] = {
    {TFormLogout::TabSheetInicio, mainPage::inicio},
    {TFormLogout::TabSheetRoles, mainPage::roles},
    {TFormLogout::TabSheetRecoperarContrasena, mainPage::recuperarContrasena},
    {TFormLogout::TabSheetRegistroEntregaProducto, mainPage::registroEntregaProducto},
    {TFormLogout::TabSheetCambiarContrasena, mainPage::cambiarContrasena},
};

// The property that holds a page's index in PageControl1.
constexpr char kPageIndex[] = "velundaPageIndex";

// Runs action on Enter in each of the edits.
void onEnter(std::initializer_list<QLineEdit*> edits, QObject* context, const std::function<void()>& action)
{
    for (QLineEdit* edit : edits)
        connectHandler(edit, &QLineEdit::returnPressed, context, action);
}

} // namespace

QString NuevoCodigoRecuperacion()
{
    // bounded gives 0 to 8999999999, and adding 1000000000 makes it 1000000000 to 9999999999. The
    // code therefore always has exactly ten digits, which fits Edit6's ten-digit validator.
    const quint64 code = QRandomGenerator::system()->bounded(Q_UINT64_C(9000000000)) + Q_UINT64_C(1000000000);
    return QString::number(code);
}

const QString TFormLogout::TabSheetInicio = u"TabSheetInicio"_s;
const QString TFormLogout::TabSheetRoles = u"TabSheetRoles"_s;
const QString TFormLogout::TabSheetRecoperarContrasena = u"TabSheetRecoperarContrasena"_s;
const QString TFormLogout::TabSheetRegistroEntregaProducto = u"TabSheetRegistroEntregaProducto"_s;
const QString TFormLogout::TabSheetCambiarContrasena = u"TabSheetCambiarContrasena"_s;

TFormLogout* FormLogout()
{
    return qobject_cast<TFormLogout*>(windowRegistry().mainWindow());
}

// With WorkPages::Now, the work pages are added during construction.
TFormLogout::TFormLogout(QWidget* parent) : TFormLogout(WorkPages::Now, parent) {}

TFormLogout::TFormLogout(WorkPages workPages, QWidget* parent)
    : QMainWindow(parent),
      IdUsuario(loginState().IdUsuario),
      Usuario(loginState().Usuario),
      Procesando(loginState().Procesando),
      ui(new Ui::TFormLogout)
{
    ui->setupUi(this);
    // The window is registered first, so FormLogout() works for anything run from here on.
    windowRegistry().setMainWindow(this);
    // page() finds each shell page by object name, so these names must match the pages' object
    // names. Without the index, insertPage would sort work pages against 0.
    for (const ShellPage& own : kShellPages)
        page(own.name)->setProperty(kPageIndex, own.index);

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
    // Allows at most ten digits, the length NuevoCodigoRecuperacion produces. An empty box stays
    // valid, so clear() and partial typing work.
    ui->Edit6->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,10}"_s), ui->Edit6));

    connectHandler(ui->SpeedButton1, &QPushButton::clicked, this, &TFormLogout::SpeedButton1Click);
    connectHandler(ui->SpeedButton2, &QPushButton::clicked, this, &TFormLogout::SpeedButton2Click);
    connectHandler(ui->SpeedButton3, &QToolButton::clicked, this, &TFormLogout::SpeedButton3Click);
    connectHandler(ui->SpeedButton4, &QPushButton::clicked, this, &TFormLogout::SpeedButton4Click);
    connectHandler(ui->SpeedButton5, &QPushButton::clicked, this, &TFormLogout::SpeedButton5Click);
    connectHandler(ui->SpeedButton6, &QPushButton::clicked, this, &TFormLogout::SpeedButton6Click);
    connectHandler(ui->SpeedButton7, &QPushButton::clicked, this, &TFormLogout::SpeedButton7Click);
    connectHandler(ui->SpeedButton8, &QPushButton::clicked, this, &TFormLogout::SpeedButton8Click);
    connectHandler(ui->SpeedButton9, &QPushButton::clicked, this, &TFormLogout::SpeedButton9Click);
    connectHandler(ui->SpeedButton10, &QPushButton::clicked, this, &TFormLogout::SpeedButton10Click);

    // Keyboard: Enter confirms the page, Escape leaves it.
    onEnter({ui->Edit1, ui->Edit2}, this, [this] { SpeedButton1Click(); });
    onEnter({ui->Edit5}, this, [this] { SpeedButton7Click(); });
    onEnter({ui->Edit6, ui->Edit7, ui->Edit8}, this, [this] { SpeedButton9Click(); });
    // Escape on these pages returns to the start page, which also ends the service session through
    // showPage.
    for (QWidget* p : {ui->TabSheetRoles, ui->TabSheetRecoperarContrasena, ui->TabSheetCambiarContrasena}) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), p, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connectHandler(escape, &QShortcut::activated, this, [this] { showPage(TabSheetInicio); });
    }
    ui->ComboBox1->installEventFilter(this);

    // Otherwise the work pages wait for a later addWorkPages call, which adds them only once.
    if (workPages == WorkPages::Now)
        addWorkPages();

    // This filter catches the start page's first paint, so firstPainted runs once after it.
    ui->TabSheetInicio->installEventFilter(this);
    showPage(TabSheetInicio);
    ui->Edit1->setFocus();
}

TFormLogout::~TFormLogout()
{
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
                         ui->TabSheetRegistroEntregaProducto, ui->TabSheetCambiarContrasena})
        look::paintPageBackground(own);
    // autoFillBackground is needed for the white Window colour to be painted behind the card.
    for (QFrame* card : {ui->card_TabSheetInicio, ui->card_TabSheetRoles, ui->card_TabSheetRecoperarContrasena,
                         ui->card_TabSheetCambiarContrasena}) {
        QPalette white = card->palette();
        white.setColor(QPalette::Window, Qt::white);
        card->setPalette(white);
        card->setAutoFillBackground(true);
    }
    for (QLabel* title : {ui->Label3, ui->Label4, ui->Label7, ui->Label8}) {
        QFont font = title->font();
        // The title's current size is doubled, so 9 pt becomes 18 pt.
        font.setPointSizeF(font.pointSizeF() * 2);
        font.setBold(true);
        title->setFont(font);
        QPalette blue = title->palette();
        blue.setColor(QPalette::WindowText, look::azul);
        title->setPalette(blue);
    }
    for (QPushButton* button : findChildren<QPushButton*>())
        look::styleButton(button, button->property("class").toString().toLatin1().constData());
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setMinimumHeight(28);
    ui->ComboBox1->setMinimumHeight(28);
    QProxyStyle* programStyle = look::programStyle(this);
    for (QLineEdit* password : {ui->Edit2, ui->Edit7, ui->Edit8})
        password->setStyle(programStyle);
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->setStyle(programStyle);

    // The emblem is drawn once, at this window's pixel ratio, and shared by all four logo labels.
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
    // The guard keeps a second call from adding the pages twice.
    if (workPagesAdded_)
        return;
    workPagesAdded_ = true;
    for (const WorkPage& work : workPages())
        addWorkPage(work);
}

void TFormLogout::addWorkPage(const WorkPage& work)
{
    // Every entry is kept in pages_, including those without a page, so SpeedButton5Click can
    // still match profiles that open a window of their own.
    pages_.push_back(work);
    if (!work.page)
        return;
    insertPage(work.page(), work.index);
    // The volver callback lets a work page return to the profile page without knowing about the
    // shell.
    if (work.setVolver)
        work.setVolver([this] { showPage(TabSheetRoles); });
}

QStackedWidget* TFormLogout::PageControl1() const
{
    return ui->PageControl1;
}

QWidget* TFormLogout::page(const QString& name) const
{
    // A linear search by object name that returns nullptr when no page has that name; callers
    // check for it.
    for (int i = 0; i < ui->PageControl1->count(); ++i) {
        if (ui->PageControl1->widget(i)->objectName() == name)
            return ui->PageControl1->widget(i);
    }
    return nullptr;
}

void TFormLogout::insertPage(QWidget* newPage, int rank)
{
    newPage->setProperty(kPageIndex, rank);
    int at = 0;
    // The new page goes before the first page whose index is greater than or equal to rank. With
    // indices 0, 1, 4 and rank 3, at is 2, so it lands between 1 and 4; a page with the same rank
    // goes before the existing one.
    while (at < ui->PageControl1->count() && ui->PageControl1->widget(at)->property(kPageIndex).toInt() < rank)
        ++at;
    ui->PageControl1->insertWidget(at, newPage);
}

void TFormLogout::showPage(const QString& name)
{
    // Every return to the login page passes through here, so the back buttons, Escape and
    // sessionEndedByService all end the session first.
    if (name == TabSheetInicio)
        endServiceSession();
    if (QWidget* p = page(name))
        ui->PageControl1->setCurrentWidget(p);
}

QString TFormLogout::currentPageName() const
{
    QWidget* current = ui->PageControl1->currentWidget();
    // The name is empty when PageControl1 has no current page.
    return current ? current->objectName() : QString();
}

QStringList TFormLogout::Perfiles() const
{
    QStringList entries;
    // The list is read from the combo box, so it reflects the last successful login.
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
            runGuarded([this] { SpeedButton5Click(); });
            // The key press is consumed, so the combo box does not also act on it.
            return true;
        }
    }
    // painted_ and removing the filter make this a one-shot. The queued call runs firstPainted
    // only after this paint has finished.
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
    endServiceSession();
    event->accept();
    QCoreApplication::exit(0);
}

void TFormLogout::endServiceSession()
{
    if (!sessionOpen_)
        return;
    // The flag is cleared before the post, so a call made again during the request returns at
    // once, and each session is closed on the service at most once.
    sessionOpen_ = false;
    try {
        PostForm(u"/cerrarSesion.php"_s, {});
    } catch (const std::exception&) {
        // the session ends on the service by its own time limits
    } catch (const SilentAbort&) {
        // a refusal was already told; the window is closing or going to the login page
    }
    // The cookies are dropped whatever the post did, so the next login starts without the old
    // ones.
    forgetCookies();
}

void TFormLogout::sessionEndedByService()
{
    // No logout is posted. Clearing the flag first also makes showPage's endServiceSession call do
    // nothing.
    sessionOpen_ = false;
    forgetCookies();
    showPage(TabSheetInicio);
}

// ---- Login and profile choice -------------------------------------------------------

void TFormLogout::SpeedButton1Click()
{
    const QString nombre = ui->Edit1->text();
    underFixedMessage(kMensajeApacheInactivo, [&] {
        QByteArray answer;
        {
            answer = PostForm(u"/logout.php"_s, {u"usuario="_s + nombre, u"contrasena="_s + ui->Edit2->text()});
        }
        // An empty or denied answer shows its message and leaves the previous login state
        // untouched.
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
        sessionOpen_ = true; // the service opened a session beside a non-refused answer
        const LoginAnswer granted = ParseLoginAnswer(answer);
        ui->ComboBox1->clear();
        ui->ComboBox1->addItems(granted.perfiles);
        loginState().Perfiles = granted.perfiles;
        if (granted.idUsuario)
            IdUsuario = *granted.idUsuario;
        Usuario = nombre;
        ui->Edit3->setText(nombre);
        // With no profiles granted, index -1 leaves nothing selected and currentText() empty.
        ui->ComboBox1->setCurrentIndex(granted.perfiles.isEmpty() ? -1 : 0);
        showPage(TabSheetRoles);
        ui->ComboBox1->setFocus();
    });
}

void TFormLogout::SpeedButton2Click()
{
    // close() runs closeEvent, which ends the service session and exits the event loop.
    close();
    QCoreApplication::exit(0);
}

void TFormLogout::SpeedButton3Click()
{
    // The box toggles between masked and clear. Coming from Password, clear is false, so the box
    // shows its text and the eye is drawn crossed.
    const bool clear = ui->Edit2->echoMode() == QLineEdit::Normal;
    ui->Edit2->setEchoMode(clear ? QLineEdit::Password : QLineEdit::Normal);
    ui->SpeedButton3->setIcon(artwork::eye(!clear));
}

void TFormLogout::SpeedButton5Click()
{
    const QString perfil = ui->ComboBox1->currentText();
    // The first work entry whose profile equals the chosen text wins. No match does nothing.
    for (const WorkPage& work : pages_) {
        if (perfil != work.profile)
            continue;
        if (!work.page) {
            // A profile that opens a window of its own; the main window stays here.
            if (work.enter)
                work.enter([] {});
            return;
        }
        const QString name = work.objectName();
        // A work page whose widget is not in PageControl1 is ignored.
        if (!page(name))
            return;
        // enter decides whether and when to run show. The title changes to the user name only for
        // pages marked captionIsUser.
        const auto show = [this, &work, &name] {
            if (work.captionIsUser)
                setWindowTitle(Usuario);
            showPage(name);
        };
        if (work.enter)
            work.enter(show);
        else
            show();
        return;
    }
}

void TFormLogout::SpeedButton6Click()
{
    // Leaving the profile page goes through showPage, so the session is ended.
    showPage(TabSheetInicio);
}

// ---- Password recovery ----------------------------------------------------------------

void TFormLogout::SpeedButton4Click()
{
    showPage(TabSheetRecoperarContrasena);
    // The e-mail box is emptied each time the page opens.
    ui->Edit5->clear();
    ui->Edit5->setFocus();
}

// The service makes the code, mails it and keeps only its hash; this workstation then
// needs no mail account. Only a service without that endpoint (404: an office's own
// service) leaves making and mailing the code to the workstation.
void TFormLogout::SpeedButton7Click()
{
    const QString correo = ui->Edit5->text();
    // If the request throws, status keeps its 0 and the 404 path is never taken.
    long status = 0;
    const QByteArray answer = answerOrEmpty(kMensajeSinConeccion, [&] {
        const HttpResponse response =
            PostFormWithStatus(u"/solicitarCodigoRecuperacion.php"_s, {u"correoElectronicoUsuario="_s + correo});
        status = response.status;
        return response.body;
    });
    if (status == 404) {
        mailOwnCode(correo);
        return;
    }
    if (isPositivo(answer))
        dialogs().message(kMensajeCodigoEnviado);
    // After any non-404 answer, positive or not, the change page opens, so a user who already has
    // a code can enter it.
    showChangePage();
}

void TFormLogout::mailOwnCode(const QString& correo)
{
    // The code is made here. It is mailed first and registered with the service only after the
    // mail went out.
    const QString codigo = NuevoCodigoRecuperacion();
    {
        WaitCursor wait;
        const Settings& s = settings();
        // The password starts empty and is filled from the credential store. Without a stored
        // password, MailError is thrown before any mail is sent.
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

    const QByteArray answer = answerOrEmpty(kMensajeSinConeccion, [&] {
        // This request runs only after SendMail returned, so the service never holds a code that
        // was not mailed.
        return PostForm(u"/colocarCodigoRecuperacion.php"_s,
                        {u"codigoRecuperacion="_s + codigo, u"correoElectronicoUsuario="_s + correo});
    });
    if (isPositivo(answer))
        dialogs().message(kMensajeCodigoEnviado);
    showChangePage();
}

void TFormLogout::showChangePage()
{
    showPage(TabSheetCambiarContrasena);
    ui->Edit6->clear();
    ui->Edit7->clear();
    ui->Edit8->clear();
    ui->Edit6->setFocus();
}

void TFormLogout::SpeedButton8Click()
{
    showPage(TabSheetInicio);
}

void TFormLogout::SpeedButton9Click()
{
    // The checks run in order and the first failure stops. An empty confirmation box leaves the
    // focus where it is.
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
    // The comparison is exact, so passwords that differ only in case or in spaces do not match.
    if (ui->Edit7->text() != ui->Edit8->text()) {
        dialogs().message(u"Verifique que los datos de contraseña y confirmación sean iguales"_s);
        ui->Edit7->setFocus();
        return;
    }

    const QByteArray answer = answerOrEmpty(u"Existe un error de conección"_s, [&] {
        return PostForm(u"/cambiarContrasena.php"_s,
                        {u"codigoRecuperacion="_s + ui->Edit6->text(), u"contrasena="_s + ui->Edit7->text()});
    });
    if (isPositivo(answer))
        dialogs().message(u"Se cambio su contraseña exitosamente!!!"_s);
    // The login page opens whether or not the change succeeded, which also ends any open session.
    showPage(TabSheetInicio);
}

void TFormLogout::SpeedButton10Click()
{
    // This goes back to the login page and, through showPage, ends the session.
    showPage(TabSheetInicio);
}
