/*
 * Decides what form of a link address may be handed on: valid http or https addresses with a host
 * pass unchanged, and tel keeps only its path. A mailto address is rebuilt from its recipient path
 * plus any subject and body items, under lowercase keys. Everything else gives an empty URL.
 */
#include "outside_address.h"

#include <QUrlQuery>

QUrl outsideAddress(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid())
        return {};
    if (scheme == u"http" || scheme == u"https")
        return address.host().isEmpty() ? QUrl() : address;
    if (scheme == u"tel")
        return address.path().isEmpty() ? QUrl() : QUrl(QStringLiteral("tel:") + address.path());
    if (scheme != u"mailto" || address.path().isEmpty())
        return {};
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(address.path());
    const QUrlQuery given(address);
    QUrlQuery kept;
    for (const auto &[key, value] : given.queryItems(QUrl::FullyDecoded)) {
        if (key.compare(u"subject", Qt::CaseInsensitive) == 0 || key.compare(u"body", Qt::CaseInsensitive) == 0)
            kept.addQueryItem(key.toLower(), value);
    }
    if (!kept.isEmpty())
        mail.setQuery(kept);
    return mail;
}
