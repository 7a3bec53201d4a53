#include "viewer/TFormProceso.h"
#include "ui_TFormProceso.h"

#include "backend/Settings.h"
#include "backend/Transport.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/WindowRegistry.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace {

// The User-Agent the document area is fetched with.
const char userAgent[] = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                         "(KHTML, like Gecko) Chrome/83.0.4103.97 Safari/537.36";

// The document name as a URL path: each segment percent-encoded, so that a "?", "#" or
// space in a name stays part of the name.
QByteArray urlPath(const QString& name)
{
    QByteArray path;
    const QStringList segments = name.split(u'/');
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            path += '/';
        path += QUrl::toPercentEncoding(segments[i]);
    }
    return path;
}

} // namespace

TFormProceso::TFormProceso(QWidget* parent) : QDialog(parent), ui(new Ui::TFormProceso)
{
    ui->setupUi(this);
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48));
}

TFormProceso::~TFormProceso()
{
    delete ui;
}

bool TFormProceso::isAcceptedDocumentName(const QString& name)
{
    if (!name.endsWith(u".pdf", Qt::CaseInsensitive))
        return false;
    // Absolute paths, drive letters and UNC names would leave the work folder.
    if (QDir::isAbsolutePath(name) || name.startsWith(u'/') || name.startsWith(u'\\')
        || name.contains(u':'))
        return false;
    const QStringList segments = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return !segments.contains(QStringLiteral(".."));
}

void TFormProceso::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once per showing by the program (not when the window system re-shows it); queued so
    // that the window is on screen before the request blocks.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, guarded(this, &TFormProceso::fetchAndOpen));
}

void TFormProceso::fetchAndOpen()
{
    if (!isVisible())
        return;
    if (!isAcceptedDocumentName(Documento)) {
        reject();
        return;
    }
    repaint();

    HttpRequest request;
    request.url = (settings().serverBaseUrl + QStringLiteral("/folders/")).toUtf8()
                + urlPath(Documento);
    request.headers = {"Content-Type:", "Connection: close"};
    request.userAgent = userAgent;
    request.maxRedirects = 16;
    request.acceptedStatuses = {200, 301, 400};

    // A failure other than an HTTP-level one (no connection, time-out...) leaves this
    // function: the general error handler reports it and the window stays open.
    HttpResponse response;
    try {
        response = performRequest(request);
    } catch (const HttpError& e) {
        dialogs().message(QString::fromUtf8(e.what()));
        reject();
        return;
    }

    // Written beside the old copy and renamed over it only when complete, so a copy that is
    // open in the viewer is never left half-written.
    const QString target = settings().workFolder + Documento;
    QSaveFile file(target);
    const bool saved = file.open(QIODevice::WriteOnly)
                    && file.write(response.body) == response.body.size() && file.commit();
    if (!saved) {
        dialogs().message(QStringLiteral("El archivo ya esta abierto!!!!"));
        reject();
        return;
    }

    dialogs().openDocument(target);
    accept();
}

TFormProceso& FormProceso()
{
    return windowRegistry().instance<TFormProceso>();
}

void showStoredDocument(const QString& documento)
{
    TFormProceso& form = FormProceso();
    form.Documento = documento;
    dialogs().showModal(&form);
}
