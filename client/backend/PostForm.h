#pragma once

#include "backend/Transport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The two ways every window talks to the Backend service. Both block until the whole
// answer has arrived and throw TransportError when there is none.

// Posts the field list (lines "name=value", in wire order) URL-encoded to
// ServerBaseUrl + path and returns the response body unchanged, whatever the status.
QByteArray PostForm(const QString& path, const QStringList& fields);

// The same post, answering with the HTTP status beside the body: for the few callers that
// must tell an endpoint the service does not have (404) from the endpoint's own answer.
HttpResponse PostFormWithStatus(const QString& path, const QStringList& fields);

// Uploads one local file as the only part of a multipart form post.
QByteArray PostFile(const QString& path, const QString& fieldName, const QString& filePath);

// The body of PostForm for a field list (exposed for tests and the fuzz target).
QByteArray EncodeFormFields(const QStringList& fields);
