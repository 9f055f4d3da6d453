// A small static file server for the built browser game, on the loopback address only. A file
// with a precompressed NAME.gz beside it is sent gzip-encoded to browsers that accept it, as a
// static host configured for precompressed files does. Counts the bytes it sends.
//   node web/test/static-server.mjs [FOLDER] [PORT]     (defaults: build/web, 8080)
import { createReadStream, promises as fs } from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".json": "application/json",
};

export async function startServer(root, port = 0) {
  const base = path.resolve(root);
  const stats = { bytes: 0, requests: [] };
  const server = http.createServer(async (request, response) => {
    try {
      const url = new URL(request.url, "http://localhost");
      let relative = decodeURIComponent(url.pathname);
      if (relative.endsWith("/")) relative += "index.html";
      // Only files inside the served folder: ".." and absolute tricks resolve outside it.
      const file = path.resolve(base, "." + path.posix.normalize("/" + relative));
      if (file !== base && !file.startsWith(base + path.sep)) throw Object.assign(new Error("outside"), { code: "ENOENT" });
      const info = await fs.stat(file);
      if (!info.isFile()) throw Object.assign(new Error("not a file"), { code: "ENOENT" });
      const headers = {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
        Vary: "Accept-Encoding",
      };
      let sent = file;
      let size = info.size;
      if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
        const packed = await fs.stat(file + ".gz").catch(() => null);
        if (packed && packed.isFile()) {
          sent = file + ".gz";
          size = packed.size;
          headers["Content-Encoding"] = "gzip";
        }
      }
      headers["Content-Length"] = String(size);
      response.writeHead(200, headers);
      if (request.method === "HEAD") return response.end();
      stats.bytes += size;
      stats.requests.push({ path: relative, bytes: size });
      createReadStream(sent).pipe(response);
    } catch (error) {
      response.writeHead(error.code === "ENOENT" || error.code === "ENOTDIR" ? 404 : 500);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
  return { server, stats, url: `http://127.0.0.1:${server.address().port}/` };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const root = process.argv[2] || "build/web";
  const { url } = await startServer(root, Number(process.argv[3] || 8080));
  console.log(`Serving ${root} at ${url}`);
}
