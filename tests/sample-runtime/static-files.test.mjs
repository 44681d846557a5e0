// The web UI's files: served from the static folder and from nowhere else.
import assert from 'node:assert/strict';
import { mkdir, readdir, readFile, symlink, utimes, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { DIST_DIR, rawRequest, startService, temporaryDir } from './service-process.mjs';

const SECRET = 'secret beside the static folder';

// static/ is served; secret.txt lies beside it, and static-extra/ shares its name's beginning.
async function fixture(t) {
  const dir = await temporaryDir(t);
  const staticDir = path.join(dir, 'static');
  await mkdir(path.join(staticDir, 'css'), { recursive: true });
  await mkdir(path.join(dir, 'static-extra'));
  await writeFile(path.join(staticDir, 'index.html'), '<h1>fixture</h1>');
  await writeFile(path.join(staticDir, 'css', 'site.css'), 'body {}');
  await writeFile(path.join(staticDir, 'app.js'), 'export {};');
  await writeFile(path.join(dir, 'secret.txt'), SECRET);
  await writeFile(path.join(dir, 'static-extra', 'secret.txt'), SECRET);
  await symlink(path.join(dir, 'secret.txt'), path.join(staticDir, 'linked-out.txt'));
  return { ...(await startService(t, { dataDir: path.join(dir, 'data'), staticDir })), staticDir };
}

test('serves the files of the static folder with their types', async (t) => {
  const { origin } = await fixture(t);
  const cases = [
    { target: '/', type: 'text/html; charset=utf-8', body: '<h1>fixture</h1>' },
    { target: '/index.html', type: 'text/html; charset=utf-8', body: '<h1>fixture</h1>' },
    { target: '/css/site.css?v=2', type: 'text/css; charset=utf-8', body: 'body {}' },
    { target: '/app.js', type: 'text/javascript; charset=utf-8', body: 'export {};' },
  ];
  for (const { target, type, body } of cases) {
    const response = await rawRequest(origin, { path: target });
    assert.equal(response.status, 200, target);
    assert.equal(response.headers['content-type'], type, target);
    assert.equal(response.body, body, target);
  }

  const head = await rawRequest(origin, { method: 'HEAD', path: '/' });
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-length'], '16');
  assert.equal(head.body, '');
});

test('a cached copy that is still current costs a 304; a changed file is sent again', async (t) => {
  const { origin, staticDir } = await fixture(t);
  const first = await rawRequest(origin, { path: '/app.js' });
  const etag = first.headers.etag;
  assert.match(etag ?? '', /^"[^"]+"$/);
  assert.equal(first.headers['cache-control'], 'no-cache');

  for (const ifNoneMatch of [etag, `W/${etag}`, `"other", ${etag}`, '*']) {
    const again = await rawRequest(origin, { path: '/app.js', headers: { 'If-None-Match': ifNoneMatch } });
    assert.equal(again.status, 304, ifNoneMatch);
    assert.equal(again.body, '', ifNoneMatch);
    assert.equal(again.headers.etag, etag, ifNoneMatch);
  }

  // Same size, another modification time: a new tag, and the file itself.
  await writeFile(path.join(staticDir, 'app.js'), 'export{ };');
  await utimes(path.join(staticDir, 'app.js'), new Date(2030, 0, 1), new Date(2030, 0, 1));
  const changed = await rawRequest(origin, { path: '/app.js', headers: { 'If-None-Match': etag } });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, etag);
});

test('answers 404 for missing files and nothing outside the static folder', async (t) => {
  const { origin } = await fixture(t);
  const targets = [
    '/missing.html',
    '/css',
    '/../secret.txt',
    '/css/../../secret.txt',
    '/%2e%2e/secret.txt',
    '/..%2fsecret.txt',
    '/css%2f..%2f..%2fsecret.txt',
    '/..%5csecret.txt',
    '/..%2fstatic-extra%2fsecret.txt',
    '//secret.txt',
    '/linked-out.txt',
    `/${encodeURIComponent(path.join(path.dirname(DIST_DIR), 'secret.txt'))}`,
  ];
  for (const target of targets) {
    const response = await rawRequest(origin, { path: target });
    assert.equal(response.status, 404, target);
    assert.ok(!response.body.includes(SECRET), target);
  }
});

test('refuses malformed paths and methods that change files', async (t) => {
  const { origin } = await fixture(t);
  for (const target of ['/index.html%00.txt', '/%E0%A4%A']) {
    assert.equal((await rawRequest(origin, { path: target })).status, 400, target);
  }
  for (const method of ['POST', 'PUT', 'DELETE']) {
    const response = await rawRequest(origin, { method, path: '/index.html' });
    assert.equal(response.status, 405, method);
    assert.equal(response.headers.allow, 'GET, HEAD', method);
  }
});

test('the bundled web UI loads nothing from elsewhere', async (t) => {
  const allowed = new Set(['https://github.com/', 'https://speech.orvanta.app/', 'http://www.w3.org/2000/svg']);
  const files = await readdir(DIST_DIR, { recursive: true, withFileTypes: true });
  const texts = await Promise.all(
    files.filter((entry) => entry.isFile()).map((entry) => readFile(path.join(entry.path, entry.name), 'utf8')),
  );
  const foreign = texts.flatMap((text) => text.match(/(?:https?:)?\/\/[a-z0-9.-]+\.[a-z]{2,}[^\s"'`<>)]*/gi) ?? []);
  assert.deepEqual(foreign.filter((address) => !allowed.has(address)), []);

  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const page = await rawRequest(origin, { path: '/' });
  assert.match(page.headers['content-security-policy'], /default-src 'self'/);
  for (const [, target] of page.body.matchAll(/(?:src|href)="(\/[^"]*)"/g)) {
    assert.equal((await rawRequest(origin, { path: target })).status, 200, target);
  }
  assert.equal((await rawRequest(origin, { path: '/audience.html' })).status, 200);
});
