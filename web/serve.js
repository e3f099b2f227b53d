#!/usr/bin/env node
// Serves the built page (build-web/) over HTTP. Loopback only unless --host says otherwise:
//   node web/serve.js [--port 8080] [--host 127.0.0.1] [--root build-web]
// The browser tests start it on a free port with a collector at /collect that keeps every
// analytics batch posted to it.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
};

// Starts the server; resolves to { server, url, collected } once it listens. `collected` holds
// each batch posted to /collect as { headers, body } (body parsed as JSON).
function serve({ root, host = "127.0.0.1", port = 0, collector = false, collectorStatus = () => 200 }) {
  const base = path.resolve(root);
  const collected = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://localhost");
    if (collector && url.pathname === "/collect") {
      if (request.method !== "POST") {
        response.writeHead(405).end();
        return;
      }
      const chunks = [];
      request.on("data", (chunk) => chunks.push(chunk));
      request.on("end", () => {
        const status = collectorStatus();
        if (status >= 200 && status < 300) {
          let body;
          try {
            body = JSON.parse(Buffer.concat(chunks).toString("utf8"));
          } catch (e) {
            body = { unreadable: Buffer.concat(chunks).toString("utf8") };
          }
          collected.push({ headers: request.headers, body });
        }
        response.writeHead(status, { "Content-Type": "application/json" }).end("{}");
      });
      return;
    }
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405).end();
      return;
    }
    let file;
    try {
      file = path.resolve(base, "." + decodeURIComponent(url.pathname));
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    // Nothing outside the served folder, whatever the path says.
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      response.end(request.method === "HEAD" ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const address = server.address();
      resolve({ server, url: `http://${host}:${address.port}/`, collected });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const options = { root: path.join(__dirname, "..", "build-web"), host: "127.0.0.1", port: 8080 };
  for (let i = 0; i < args.length; i += 2) {
    const [name, value] = [args[i], args[i + 1]];
    if (value === undefined) {
      console.error(`serve: ${name} needs a value`);
      process.exit(2);
    }
    if (name === "--port") {
      options.port = Number(value);
      if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
        console.error(`serve: --port '${value}' is not a port number (0 to 65535)`);
        process.exit(2);
      }
    } else if (name === "--host") {
      options.host = value;
    } else if (name === "--root") {
      options.root = value;
    } else {
      console.error(`serve: unknown option ${name} (use --port N, --host ADDRESS, --root FOLDER)`);
      process.exit(2);
    }
  }
  if (!fs.existsSync(path.join(options.root, "index.html"))) {
    console.error(`serve: ${path.join(options.root, "index.html")} is missing; run make web first`);
    process.exit(1);
  }
  serve(options).then(
    ({ url }) => console.log(`serving ${path.resolve(options.root)} at ${url} (Ctrl+C stops)`),
    (error) => {
      console.error(`serve: cannot listen on ${options.host}:${options.port}: ${error.message}`);
      process.exit(1);
    });
}
