#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

class QNetworkReply;

namespace cw {

// The recipe window's web page: a page fetched over http or https and shown as rich text. It
// is no web engine: scripts do not run, so a page built by its scripts shows little. Nothing
// but the page itself is fetched (no images, style sheets or local files), only http and https
// addresses are followed, and a page above kMaxPageBytes is cut off there.
class RecipeBrowser : public QTextBrowser {
    Q_OBJECT

public:
    static constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;

    explicit RecipeBrowser(QWidget* parent = nullptr);

    // Starts loading the address and records it in the history; false, and nothing asked, for
    // an address that is not http or https.
    bool Navigate(const QString& address);
    // Loading: a page was asked for and has not come back.
    bool Busy() const { return !m_reply.isNull(); }
    // The loaded page's host ("www.pasta-demo.com"), empty before a page came.
    QString Domain() const { return m_domain; }
    // The page's text as shown, lines ending in CR LF; empty without a page.
    QString InnerText() const;
    bool HasDocument() const { return m_loaded; }
    bool CanGoBack() const { return m_at > 0; }
    bool CanGoForward() const { return m_at >= 0 && m_at + 1 < m_history.size(); }
    void GoBack();
    void GoForward();

signals:
    void BeforeNavigate(const QString& address);
    void DocumentComplete(const QString& address);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void load(const QUrl& url);
    void finished(QNetworkReply* reply);

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QList<QUrl> m_history;
    int m_at = -1;
    QString m_domain;
    bool m_loaded = false;
};

} // namespace cw
