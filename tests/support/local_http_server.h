// A small HTTP server on 127.0.0.1 for the downloads of a test. It answers GET requests by path, in the test's event
// loop; a path it does not know gets 404.
#pragma once

#include <QByteArray>
#include <QTcpServer>

#include <map>
#include <string>
#include <vector>

class QTcpSocket;

class LocalHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        // Sent in place of the body's own length when not negative: a promise of more than the body.
        qint64 contentLength = -1;
        bool silent = false;   // takes the request and never answers
        bool noLength = false; // no Content-Length: the body ends when the connection does
    };

    static Response Silent() { return {200, {}, -1, true, false}; }
    static Response Claiming(const QByteArray& body, qint64 length) { return {200, body, length, false, false}; }
    static Response Streamed(const QByteArray& body) { return {200, body, -1, false, true}; }

    LocalHttpServer();
    ~LocalHttpServer();

    // "http://127.0.0.1:<port>" followed by the path.
    std::string Address(const std::string& path) const;
    void Serve(const std::string& path, Response response);
    void Serve(const std::string& path, const QByteArray& body) { Serve(path, Response{200, body}); }
    // Refuses every connection from now on, as a server that is down.
    void Stop();

    // The paths asked for, in order, percent-encoding kept.
    std::vector<std::string> requests;

private:
    void Answer(QTcpSocket* socket);

    QTcpServer server;
    quint16 port = 0;
    std::map<std::string, Response> responses;
    std::map<QTcpSocket*, QByteArray> received;
};
