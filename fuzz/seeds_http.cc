// Writes answers of the server list and the address service as seeds.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const char* const seeds[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
        "HTTP/1.1 200 OK\r\ncontent-length:12\r\nServer: x\r\n\r\n203.0.113.7\n",
        "HTTP/1.0 404 Not Found\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\n",
        "[::1]:13353",
        "HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
        "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\nname,dns,port\n\"A, b\",x.example,13353\n",
        // Server list answers: quoted commas, CRLF, four fields, status 2, an open quote.
        "HTTP/1.1 200 OK\r\nContent-Length: 62\r\n\r\n\"A, "
        "b\",a.example:13353,8794,pak,1\r\nc,c.example:2000,8794,pak\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 47\r\n\r\nd,d.example,8794,pak,2\ne,\"e.example,8794,pak,1\n",
    };
    int n = 0;
    for (const char* s : seeds) {
        FILE* out = fopen((dir + "/http_" + std::to_string(n++)).c_str(), "wb");
        if (!out) return 1;
        fputs(s, out);
        fclose(out);
    }
    return 0;
}
