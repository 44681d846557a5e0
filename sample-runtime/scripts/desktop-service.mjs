// The sample caption service of the desktop shell: it serves the presenter and audience pages
// on the loopback address, carries captions live from the presenter to every audience window,
// and keeps saved presentations in the data directory. The preload module (desktop-runtime.mjs)
// ends the process when the shell asks.
import http from 'node:http';
import { captionRoutes } from './lib/caption-routes.mjs';
import { createCaptionBus } from './lib/caption-bus.mjs';
import { exportRoutes } from './lib/export-routes.mjs';
import { listenOnLoopback } from './lib/listen.mjs';
import { openPresentationStore } from './lib/presentation-store.mjs';
import { presentationRoutes } from './lib/presentation-routes.mjs';
import { createRequestHandler } from './lib/request-handler.mjs';
import { createRouter } from './lib/router.mjs';
import { readSettings } from './lib/settings.mjs';
import { openStaticFiles } from './lib/static-files.mjs';

async function main() {
  const settings = readSettings(process.env);
  const serveStaticFile = await openStaticFiles(settings.staticDir);
  const store = await openPresentationStore(settings.dataDir);
  const bus = createCaptionBus();
  const findApiHandler = createRouter([...captionRoutes(bus), ...exportRoutes(bus), ...presentationRoutes(store)]);
  const server = http.createServer(createRequestHandler({ findApiHandler, serveStaticFile }));
  const port = await listenOnLoopback(server, settings.port);
  // The shell reads the port from this line: its text is fixed.
  process.stdout.write(`Presentation computer: http://localhost:${port}\n`);
}

main().catch((error) => {
  console.error(`Caption service could not start: ${error.message}`);
  process.exit(1);
});
