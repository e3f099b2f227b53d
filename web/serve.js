#!/usr/bin/env node
// Serves the built page (build-web/) over HTTP. Loopback only unless --host says otherwise:
//   node web/serve.js [--port 8080] [--host 127.0.0.1] [--root build-web]
// A file the build also wrote compressed (NAME.br, NAME.gz) goes out that way to a browser that
// takes it, with an ETag per encoding; a request that already holds the current copy
// (If-None-Match, If-Modified-Since) gets 304 and no body. The browser tests start it on a free
// port with a collector at /collect that keeps every analytics batch posted to it.
"use strict";

const crypto = require("crypto");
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

// Precompressed copies, best first: what the build writes beside a file and the encoding it is.
const ENCODINGS = [
  { suffix: ".br", name: "br" },
  { suffix: ".gz", name: "gzip" },
];

// The encodings a request's Accept-Encoding takes (a q=0 entry refuses one).
function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || "").split(",")) {
    const [name, ...parameters] = part.trim().toLowerCase().split(";");
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
  }
  return accepted;
}

// Whether an If-None-Match header names `etag` (or is "*"); weak and strong tags compare alike.
function matchesEtag(header, etag) {
  if (!header) return false;
  const bare = (tag) => tag.trim().replace(/^W\//, "");
  return header.split(",").some((tag) => tag.trim() === "*" || bare(tag) === etag);
}

// A file's content tag, from its bytes; kept while its size and time stay the same.
const tags = new Map();
function contentTag(file, stat) {
  const kept = tags.get(file);
  if (kept && kept.size === stat.size && kept.mtimeMs === stat.mtimeMs) return kept.tag;
  const tag = crypto.createHash("sha256").update(fs.readFileSync(file)).digest("base64url").slice(0, 27);
  tags.set(file, { size: stat.size, mtimeMs: stat.mtimeMs, tag });
  return tag;
}

function statFile(file) {
  try {
    const stat = fs.statSync(file);
    return stat.isFile() ? stat : null;
  } catch (e) {
    return null;
  }
}

// Answers a GET or HEAD for `file` (inside the served folder), picking the precompressed copy the
// browser takes. Nothing outside it is read.
function sendFile(request, response, file, log) {
  const stat = statFile(file);
  if (!stat) {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    log(404, 0);
    return;
  }
  const accepted = acceptedEncodings(request.headers["accept-encoding"]);
  let body = { file, stat, encoding: null };
  for (const { suffix, name } of ENCODINGS) {
    if (!accepted.has(name)) continue;
    const packedStat = statFile(file + suffix);
    // A copy older than its file is left over from an earlier build.
    if (packedStat && packedStat.mtimeMs >= stat.mtimeMs) {
      body = { file: file + suffix, stat: packedStat, encoding: name };
      break;
    }
  }
  const etag = `"${contentTag(file, stat)}${body.encoding ? "-" + body.encoding : ""}"`;
  const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
  const headers = {
    "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
    // The names carry no version, so every use asks whether the copy kept is still current; the
    // answer is a 304 without a body while it is.
    "Cache-Control": "no-cache",
    ETag: etag,
    "Last-Modified": modified.toUTCString(),
    Vary: "Accept-Encoding",
  };
  const ifNoneMatch = request.headers["if-none-match"];
  const ifModifiedSince = Date.parse(request.headers["if-modified-since"] || "");
  // If-Modified-Since counts only without If-None-Match, as HTTP says.
  if (ifNoneMatch ? matchesEtag(ifNoneMatch, etag) : !Number.isNaN(ifModifiedSince) && modified <= ifModifiedSince) {
    response.writeHead(304, headers).end();
    log(304, 0);
    return;
  }
  if (body.encoding) headers["Content-Encoding"] = body.encoding;
  headers["Content-Length"] = body.stat.size;
  response.writeHead(200, headers);
  if (request.method === "HEAD") {
    response.end();
    log(200, 0);
    return;
  }
  const stream = fs.createReadStream(body.file);
  stream.on("error", () => response.destroy());
  stream.on("end", () => log(200, body.stat.size, body.encoding));
  stream.pipe(response);
}

// Starts the server; resolves to { server, url, collected, requests } once it listens.
// `collected` holds each batch posted to /collect as { headers, body } (body parsed as JSON);
// `requests` each answered request as { method, path, status, bytes, encoding }, bytes being the
// body's size as sent.
function serve({ root, host = "127.0.0.1", port = 0, collector = false, collectorStatus = () => 200 }) {
  const base = path.resolve(root);
  const realBase = fs.realpathSync(base);
  const collected = [];
  const requests = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, "http://localhost");
    const log = (status, bytes = 0, encoding = null) =>
      requests.push({ method: request.method, path: url.pathname, status, bytes, encoding });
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
    // Nothing outside the served folder, whatever the path says or a link inside it points to
    // (build-web/deps is one, to the libraries' builds).
    const inside = (name, folder) => name === folder || name.startsWith(folder + path.sep);
    let real = file;
    try {
      real = fs.realpathSync(file);
    } catch (e) {
      // Missing: answered with 404 below.
    }
    if (!inside(file, base) || !inside(real, realBase)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    sendFile(request, response, file, log);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const address = server.address();
      resolve({ server, url: `http://${host}:${address.port}/`, collected, requests });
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
