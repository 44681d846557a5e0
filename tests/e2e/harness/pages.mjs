// The test's side of the probe page (fixtures/runtime/dist/index.html): every document says
// hello with its tag, and runs code that the test queues for it, reporting the outcome.
// Documents are told apart by the id each picks at load, so a document that replaced
// another can never answer for it.
import { randomUUID } from 'node:crypto';
import { waitFor } from './wait.mjs';

export class Pages {
  constructor(install, service) {
    this.install = install;
    this.service = service;
    this.origin = `http://127.0.0.1:${service.port}`;
  }

  reports() {
    return this.install.reports().filter((report) => report.service === this.service.pid);
  }

  helloes(tag) {
    return this.reports().filter((report) => report.type === 'hello' && report.tag === tag);
  }

  hello(tag) {
    return waitFor(`a document tagged ${tag} to say hello`, () => this.helloes(tag)[0]);
  }

  async send(document, code) {
    const id = randomUUID();
    const response = await fetch(`${this.origin}/__test/command`, {
      method: 'POST',
      body: JSON.stringify({ doc: document.doc, id, code }),
    });
    if (!response.ok) throw new Error(`the fixture service refused a command: ${response.status}`);
    return id;
  }

  // The outcome as the page reported it: { value } or { error: { name, message } }.
  async run(document, code) {
    const id = await this.send(document, code);
    const result = await waitFor(`document ${document.tag} to run: ${code}`, () =>
      this.reports().find((report) => report.type === 'result' && report.command === id && report.doc === document.doc));
    return { value: result.value, error: result.error };
  }

  async evaluate(document, code) {
    const { value, error } = await this.run(document, code);
    if (error) throw new Error(`${code} failed in ${document.tag}: ${error.name}: ${error.message}`);
    return value;
  }

  // A plain link, clicked: the navigation may end the document, so nothing waits for it.
  // With linkTarget '_blank' it asks for a new window instead.
  followLink(document, address, linkTarget = '_self') {
    return this.send(document, `
      const link = document.createElement('a');
      link.href = ${JSON.stringify(address)};
      link.target = ${JSON.stringify(linkTarget)};
      document.body.append(link);
      link.click();`);
  }

  async openFrame(document, tag) {
    await this.evaluate(document, `
      const frame = document.createElement('iframe');
      frame.id = ${JSON.stringify(tag)};
      frame.src = '/probe.html?tag=' + ${JSON.stringify(encodeURIComponent(tag))};
      document.body.append(frame);`);
    return this.hello(tag);
  }

  closeFrame(document, tag) {
    return this.evaluate(document, `document.getElementById(${JSON.stringify(tag)}).remove();`);
  }

  // A blob URL of the probe page, made inside `document` so that it has that document's
  // origin; the blob's document says hello as `tag`.
  blobOfProbe(document, tag) {
    return this.evaluate(document, `
      const page = await (await fetch('/probe.html')).text();
      const settings = '<script>window.probeSettings = { tag: ${JSON.stringify(tag)} };</' + 'script>';
      return URL.createObjectURL(new Blob([settings + page], { type: 'text/html' }));`);
  }

  // Policy decisions of one web view are made in order, so once a frame loaded after a
  // navigation request has said hello, that request has been decided.
  async settle(topDocument) {
    const tag = `sentinel-${randomUUID()}`;
    await this.openFrame(topDocument, tag);
    await this.closeFrame(topDocument, tag);
  }
}
