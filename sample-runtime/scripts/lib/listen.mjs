// Listening on the loopback address only: the web UI is for this computer's windows.
const LOOPBACK = '127.0.0.1';

// A port we were asked for but cannot have. Announcing another one lets the shell tell the user
// that the saved port is occupied, instead of the service ending without a word.
const PORT_UNAVAILABLE = new Set(['EADDRINUSE', 'EACCES']);

export async function listenOnLoopback(server, port) {
  try {
    return await listen(server, port);
  } catch (error) {
    if (port === 0 || !PORT_UNAVAILABLE.has(error.code)) throw error;
    return listen(server, 0);
  }
}

function listen(server, port) {
  return new Promise((resolve, reject) => {
    const onError = (error) => {
      server.off('listening', onListening);
      reject(error);
    };
    const onListening = () => {
      server.off('error', onError);
      resolve(server.address().port);
    };
    server.once('error', onError);
    server.once('listening', onListening);
    server.listen({ host: LOOPBACK, port });
  });
}
