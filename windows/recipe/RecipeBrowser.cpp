#include "windows/recipe/RecipeBrowser.h"


#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace cw {

namespace {

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

RecipeBrowser::RecipeBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("RecipeBrowser"));
    // Links are followed here, through the same checks as a typed address.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl base = m_at >= 0 ? m_history[m_at] : QUrl();
        Navigate(base.resolved(link).toString());
    });
    connect(&m_network, &QNetworkAccessManager::finished, this, &RecipeBrowser::finished);
}

bool RecipeBrowser::Navigate(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!isWebScheme(url))
        return false;
    // A new page drops the pages ahead of the current one, as a browser's history does.
    while (m_history.size() > m_at + 1)
        m_history.removeLast();
    m_history.append(url);
    m_at = int(m_history.size()) - 1;
    load(url);
    return true;
}

void RecipeBrowser::GoBack()
{
    if (!CanGoBack())
        return;
    --m_at;
    load(m_history[m_at]);
}

void RecipeBrowser::GoForward()
{
    if (!CanGoForward())
        return;
    ++m_at;
    load(m_history[m_at]);
}

void RecipeBrowser::load(const QUrl& url)
{
    if (m_reply)
        m_reply->abort();
    emit BeforeNavigate(url.toString());
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(30000);
    m_reply = m_network.get(request);
    QNetworkReply* reply = m_reply;
    // A page above the limit is cut off where the limit falls.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxPageBytes)
            reply->abort();
    });
}

void RecipeBrowser::finished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply.clear();
    const QByteArray body = reply->readAll().left(kMaxPageBytes);
    if (reply->error() != QNetworkReply::NoError && body.isEmpty())
        return;
    // A redirect may have ended on another scheme; only web pages are shown.
    const QUrl at = reply->url();
    if (!isWebScheme(at))
        return;
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    QStringDecoder decoder(QStringDecoder::encodingForHtml(body).value_or(QStringConverter::Utf8));
    if (type.contains(QLatin1String("charset="))) {
        QStringDecoder named(type.mid(type.indexOf(QLatin1String("charset=")) + 8).section(u';', 0, 0).trimmed().toLatin1());
        if (named.isValid())
            decoder = std::move(named);
    }
    const QString text = decoder(body);
    if (type.startsWith(QLatin1String("text/plain")))
        setPlainText(text);
    else
        setHtml(text);
    m_domain = at.host();
    m_loaded = true;
    emit DocumentComplete(at.toString());
}

QString RecipeBrowser::InnerText() const
{
    if (!m_loaded)
        return QString();
    QString text = toPlainText();
    text.replace(QChar::Nbsp, u' ');
    // An image stands in the text as one object character; a page's text has none.
    text.remove(QChar::ObjectReplacementCharacter);
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

QVariant RecipeBrowser::loadResource(int, const QUrl&)
{
    // Images, style sheets and above all local files named by a page are never read.
    return QVariant();
}

} // namespace cw
