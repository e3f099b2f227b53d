// The page's server (web/serve.js): the compressed copy a browser takes, tags that make a repeated
// request a 304, and nothing served from outside its folder.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { after, before, describe, it } = require("node:test");
const { serve } = require("../../web/serve.js");

// One request, its body undecoded: what went over the wire.
function get(url, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const request = http.request(url, { method, headers }, (response) => {
      const chunks = [];
      response.on("data", (c) => chunks.push(c));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on("error", reject);
    request.end();
  });
}

describe("the page's server", () => {
  let folder;
  let outside;
  let site;
  const code = Buffer.from("console.log('the game');\n".repeat(200));
  before(async () => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), "velomire-serve-"));
    outside = fs.mkdtempSync(path.join(os.tmpdir(), "velomire-outside-"));
    fs.writeFileSync(path.join(folder, "index.js"), code);
    fs.writeFileSync(path.join(folder, "index.js.gz"), zlib.gzipSync(code));
    fs.writeFileSync(path.join(folder, "index.js.br"), zlib.brotliCompressSync(code));
    fs.writeFileSync(path.join(folder, "index.data"), "data");
    // A compressed copy older than its file is left over from an earlier build.
    fs.writeFileSync(path.join(folder, "index.data.gz"), zlib.gzipSync("old data"));
    const past = new Date(Date.now() - 60000);
    fs.utimesSync(path.join(folder, "index.data.gz"), past, past);
    fs.writeFileSync(path.join(outside, "secret.txt"), "not the page's");
    fs.symlinkSync(outside, path.join(folder, "deps"));
    site = await serve({ root: folder });
  });
  after(async () => {
    await new Promise((resolve) => site.server.close(resolve));
    fs.rmSync(folder, { recursive: true, force: true });
    fs.rmSync(outside, { recursive: true, force: true });
  });

  const encodings = [
    ["brotli and gzip", "gzip, deflate, br", "br", (b) => zlib.brotliDecompressSync(b)],
    ["gzip only", "gzip", "gzip", (b) => zlib.gunzipSync(b)],
    ["brotli refused", "br;q=0, gzip", "gzip", (b) => zlib.gunzipSync(b)],
    ["nothing", "", undefined, (b) => b],
  ];
  for (const [what, accept, encoding, decode] of encodings) {
    it(`sends the copy a browser taking ${what} can read`, async () => {
      const r = await get(site.url + "index.js", { "accept-encoding": accept });
      assert.equal(r.status, 200);
      assert.equal(r.headers["content-encoding"], encoding);
      assert.equal(Number(r.headers["content-length"]), r.body.length);
      assert.equal(r.headers["cache-control"], "no-cache");
      assert.match(r.headers.vary, /Accept-Encoding/);
      assert.ok(decode(r.body).equals(code), "the body is not the file");
    });
  }

  it("leaves out a compressed copy older than its file", async () => {
    const r = await get(site.url + "index.data", { "accept-encoding": "gzip" });
    assert.equal(r.headers["content-encoding"], undefined);
    assert.equal(r.body.toString(), "data");
  });

  it("answers a request for the copy already held with 304 and no body, per encoding", async () => {
    const first = await get(site.url + "index.js", { "accept-encoding": "gzip" });
    const plain = await get(site.url + "index.js");
    assert.ok(first.headers.etag && plain.headers.etag);
    assert.notEqual(first.headers.etag, plain.headers.etag, "two encodings share a tag");
    const cases = [
      [{ "accept-encoding": "gzip", "if-none-match": first.headers.etag }, 304],
      [{ "accept-encoding": "gzip", "if-none-match": `W/${first.headers.etag}, "other"` }, 304],
      [{ "accept-encoding": "gzip", "if-none-match": plain.headers.etag }, 200],
      [{ "if-modified-since": plain.headers["last-modified"] }, 304],
      [{ "if-modified-since": new Date(Date.parse(plain.headers["last-modified"]) - 1000).toUTCString() }, 200],
      // If-None-Match decides when both come.
      [{ "if-none-match": '"other"', "if-modified-since": plain.headers["last-modified"] }, 200],
    ];
    for (const [headers, status] of cases) {
      const r = await get(site.url + "index.js", headers);
      assert.equal(r.status, status, JSON.stringify(headers));
      if (status === 304) assert.equal(r.body.length, 0);
    }
  });

  it("serves nothing from outside its folder, through a link or a path", async () => {
    for (const address of ["deps/secret.txt", "..%2f" + path.basename(outside) + "%2fsecret.txt"]) {
      const r = await get(site.url + address);
      assert.equal(r.status, 403, address);
      assert.doesNotMatch(r.body.toString(), /not the page's/);
    }
  });

  it("keeps a record of what it sent", async () => {
    site.requests.length = 0;
    await get(site.url + "index.js", { "accept-encoding": "br" });
    await get(site.url + "missing.js");
    assert.deepEqual(site.requests.map((r) => [r.path, r.status, r.encoding]),
                     [["/index.js", 200, "br"], ["/missing.js", 404, null]]);
    assert.equal(site.requests[0].bytes, fs.statSync(path.join(folder, "index.js.br")).size);
  });
});
