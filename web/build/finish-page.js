#!/usr/bin/env node
// The web build's last step, once the game is linked and the page's files sit in the build
// folder:
//   node web/build/finish-page.js BUILD_FOLDER SW_SOURCE
// - writes the sizes of the files the first frame needs into index.html, for the loading bar;
// - writes BUILD_FOLDER/sw.js: SW_SOURCE after the list of every file the page is made of, each
//   with a revision taken from its content, so a browser fetches again only what changed;
// - writes a gzip (NAME.gz) and a brotli (NAME.br) copy of each file that compresses, which
//   web/serve.js sends to browsers that take them.
"use strict";

const crypto = require("crypto");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

// What the page is made of: the build folder's own files of these kinds (CMake's and ninja's
// files, the libraries and the compressed copies are not).
const PAGE_KINDS = new Set([".html", ".js", ".wasm", ".data", ".webmanifest", ".svg", ".png", ".css", ".json", ".ttf", ".woff2"]);
const NOT_PAGE = new Set(["sw.js", "compile_commands.json"]);
// Kinds already compressed (images) gain nothing from another pass.
const COMPRESSED_KINDS = new Set([".png", ".woff2"]);
// The files the game needs before its first frame, in the order the loading bar fills.
const FIRST_FRAME = ["index.js", "index.wasm", "index.data"];

function fail(message) {
  console.error(`finish-page: ${message}`);
  process.exit(1);
}

function pageFiles(folder) {
  return fs.readdirSync(folder, { withFileTypes: true })
    .filter((entry) => entry.isFile() && PAGE_KINDS.has(path.extname(entry.name)) && !NOT_PAGE.has(entry.name))
    .map((entry) => entry.name)
    .sort();
}

function revision(data) {
  return crypto.createHash("sha256").update(data).digest("hex").slice(0, 32);
}

// Writes `data` to `file` only when it differs, so an unchanged file keeps its time.
function writeIfChanged(file, data) {
  if (fs.existsSync(file) && fs.readFileSync(file).equals(Buffer.from(data))) return;
  fs.writeFileSync(file, data);
}

function writeSizes(folder) {
  const file = path.join(folder, "index.html");
  const html = fs.readFileSync(file, "utf8");
  const sizes = {};
  for (const name of FIRST_FRAME) sizes[name] = fs.statSync(path.join(folder, name)).size;
  const holder = /(<script id="file-sizes" type="application\/json">)[^<]*(<\/script>)/;
  if (!holder.test(html)) fail(`${file} has no <script id="file-sizes" type="application/json"> to hold the file sizes`);
  writeIfChanged(file, html.replace(holder, `$1${JSON.stringify(sizes)}$2`));
}

function writeWorker(folder, source) {
  const entries = pageFiles(folder).map((name) => {
    const data = fs.readFileSync(path.join(folder, name));
    // The page is kept under the address it is visited at, which the browser has just loaded.
    return { url: name === "index.html" ? "./" : name, revision: revision(data), size: data.length };
  });
  const list = entries.map((e) => "  " + JSON.stringify(e)).join(",\n");
  const text = "// Written by the build: the page's files and their revisions.\n" +
               `self.velomirePageFiles = [\n${list}\n];\n\n` + fs.readFileSync(source, "utf8");
  writeIfChanged(path.join(folder, "sw.js"), text);
}

function compressAll(folder) {
  for (const name of [...pageFiles(folder), "sw.js"]) {
    const file = path.join(folder, name);
    const stat = fs.statSync(file);
    const copies = [[".gz", () => zlib.gzipSync(data, { level: 9 })],
                    [".br", () => zlib.brotliCompressSync(data, {
                      params: {
                        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: stat.size,
                      },
                    })]];
    let data = null;
    for (const [suffix, pack] of copies) {
      const copy = file + suffix;
      if (COMPRESSED_KINDS.has(path.extname(name))) {
        fs.rmSync(copy, { force: true });
        continue;
      }
      // A copy newer than its file is current.
      if (fs.existsSync(copy) && fs.statSync(copy).mtimeMs >= stat.mtimeMs) continue;
      data = data || fs.readFileSync(file);
      const packed = pack();
      // Not worth a second copy when it saves under a twentieth.
      if (packed.length > data.length * 0.95) fs.rmSync(copy, { force: true });
      else fs.writeFileSync(copy, packed);
    }
  }
}

const [folder, source] = process.argv.slice(2);
if (!folder || !source) fail("usage: finish-page.js BUILD_FOLDER SW_SOURCE");
for (const name of FIRST_FRAME.concat("index.html")) {
  if (!fs.existsSync(path.join(folder, name))) fail(`${path.join(folder, name)} is missing: the game is not linked`);
}
writeSizes(folder);
writeWorker(folder, source);
compressAll(folder);
