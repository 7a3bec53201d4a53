#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The two ways every window talks to the Backend service. Both block until the whole
// answer has arrived and throw TransportError when there is none.

// Posts the field list (lines "name=value", in wire order) URL-encoded to
// ServerBaseUrl + path and returns the response body unchanged, whatever the status.
QByteArray PostForm(const QString& path, const QStringList& fields);

// Uploads one local file as the only part of a multipart form post.
QByteArray PostFile(const QString& path, const QString& fieldName, const QString& filePath);

// The body of PostForm for a field list (exposed for tests and the fuzz target).
QByteArray EncodeFormFields(const QStringList& fields);
