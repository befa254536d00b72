/*
 * Collects each connection's bytes in `received` until a request head is complete, then writes the
 * response registered for its path; the connection handlers, `Answer` and the destructor share
 * that map.
 */
#include "support/local_http_server.h"

#include <QTcpSocket>

LocalHttpServer::LocalHttpServer() {
    // No port is given, so the system picks a free one; the copy in `port` keeps `Address` valid
    // after `Stop`.
    server.listen(QHostAddress::LocalHost);
    port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // Creates the entry at once, so the destructor also finds a socket that has sent
            // nothing.
            received[socket];
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { Answer(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
                received.erase(socket);
                socket->deleteLater();
            });
        }
    });
}

LocalHttpServer::~LocalHttpServer() {
    for (auto& [socket, bytes] : received) {
        // `abort` can emit `disconnected`, whose handler would erase from the map during this
        // loop.
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        delete socket;
    }
}

std::string LocalHttpServer::Address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void LocalHttpServer::Serve(const std::string& path, Response response) {
    responses[path] = std::move(response);
}

void LocalHttpServer::Stop() {
    server.close();
}

void LocalHttpServer::Answer(QTcpSocket* socket) {
    QByteArray& request = received[socket];
    request += socket->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    // A head may arrive in pieces: the bytes stay for the next `readyRead`.
    if (end < 0)
        return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const std::string path = words.size() >= 2 ? words[1].toStdString() : "";
    request.clear();
    requests.push_back(path);

    const auto found = responses.find(path);
    const Response response = found != responses.end() ? found->second : Response{404, "not here"};
    if (response.silent)
        return;
    const qint64 length = response.contentLength >= 0 ? response.contentLength : response.body.size();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + (response.status == 200 ? " OK" : " Error") +
                      "\r\nContent-Type: application/octet-stream" +
                      (response.noLength ? QByteArray() : "\r\nContent-Length: " + QByteArray::number(length)) +
                      "\r\nConnection: close\r\n\r\n";
    socket->write(head + response.body);
    // With a body of 3 bytes and a `contentLength` of 10, the connection stays open and the client
    // waits for 7 more.
    if (response.contentLength < 0)
        socket->disconnectFromHost();
}
