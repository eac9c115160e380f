package quillmere.host;

import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.HashMap;
import java.util.Map;
import java.util.jar.JarFile;
import java.util.jar.Manifest;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * ToolHost.jar: one Java runtime that runs the tool archives of its working folder for a
 * whole package build, so that the build pays for one runtime start, loaded ahead while it
 * does its other steps, instead of one per tool.
 *
 *   java -jar ToolHost.jar [ARCHIVE...]
 *   java -XX:ArchiveClassesAtExit=ToolHost.jsa -jar ToolHost.jar --train STORE KEY_VALUES MANIFEST FOLDER
 *
 * Each ARCHIVE is opened and its main class loaded at once. Requests come on standard
 * input, answers go to standard output; both are frames of big-endian 32-bit numbers and
 * UTF-8 strings, each string preceded by its byte length:
 *
 *   request: COUNT STRING...  with the strings
 *            "run" ARCHIVE VARIABLES (NAME VALUE)... ARGUMENT...   runs a tool
 *            "key" STORE PASSWORD ALIAS KEY_PASSWORD              loads a key ahead (no answer)
 *   answer:  STATUS OUTPUT
 *
 * Before anything else the host writes the number GREETING, once.
 *
 * A tool runs as `java -jar ARCHIVE ARGUMENT...` would, in a class loader of its own over
 * the archive file, with the given variables added to its environment; OUTPUT is all it
 * printed, STATUS its exit status. An archive whose main class has no `static int
 * run(String[])` is not run: the answer's status is NOT_HOSTED and the caller starts it
 * itself. The host ends at the end of its input.
 */
public final class ToolHost {
    static final int NOT_HOSTED = Integer.MIN_VALUE;
    static final int GREETING = 0x514d5448; // "QMTH"

    private final Map<String, Archive> archives = new HashMap<>();
    private final ByteArrayOutputStream captured = new ByteArrayOutputStream();

    private static final class Archive {
        final String identity;
        final URLClassLoader loader;
        final Method run;

        Archive(String identity, URLClassLoader loader, Method run) {
            this.identity = identity;
            this.loader = loader;
            this.run = run;
        }
    }

    /** An archive that cannot be run, with the words the Java launcher uses for it. */
    private static final class LaunchFailure extends Exception {
        private static final long serialVersionUID = 1L;

        LaunchFailure(String message) {
            super(message);
        }
    }

    public static void main(String[] args) throws IOException {
        if (args.length == 5 && args[0].equals("--train")) {
            System.exit(train(args[1], Path.of(args[2]), Path.of(args[3]), Path.of(args[4])));
        }
        DataOutputStream answers = new DataOutputStream(
                new BufferedOutputStream(new FileOutputStream(FileDescriptor.out), 1 << 16));
        // The greeting tells the caller that this runtime came up: a request sent to one that
        // never did was not run, and the caller may start the archive itself.
        answers.writeInt(GREETING);
        answers.flush();
        ToolHost host = new ToolHost();
        // Tools print to System.out and System.err; both land in the current answer.
        PrintStream capture = new PrintStream(host.captured, true);
        System.setOut(capture);
        System.setErr(capture);
        Thread preparing = new Thread(() -> {
            for (String name : args) {
                try {
                    host.archive(name);
                } catch (LaunchFailure | RuntimeException e) {
                    // Reported when the archive is run.
                }
            }
        }, "prepare archives");
        preparing.setDaemon(true);
        preparing.start();

        DataInputStream requests = new DataInputStream(new BufferedInputStream(System.in, 1 << 16));
        for (String[] request = read(requests); request != null; request = read(requests)) {
            if (request.length == 5 && request[0].equals("key")) {
                Hosted.preload(request[1], request[2], request[3], request[4]);
                continue;
            }
            int status = request.length >= 3 && request[0].equals("run") ? host.run(request) : host.refuse(request);
            capture.flush();
            answers.writeInt(status);
            byte[] output = host.captured.toByteArray();
            answers.writeInt(output.length);
            answers.write(output);
            answers.flush();
            host.captured.reset();
        }
        System.exit(0);
    }

    /**
     * One build of a small package with the test key (manifest, JAR signature, v2 and v3),
     * so that a runtime started with -XX:ArchiveClassesAtExit keeps every class a build
     * loads in its class-data archive. Returns the exit status.
     */
    private static int train(String store, Path keyValues, Path manifest, Path folder) throws IOException {
        Map<String, String> key = new HashMap<>();
        for (String line : Files.readAllLines(keyValues, StandardCharsets.UTF_8)) {
            int equals = line.indexOf('=');
            if (equals > 0 && !line.startsWith(";")) {
                key.putIfAbsent(line.substring(0, equals).trim(), line.substring(equals + 1).trim());
            }
        }
        String alias = key.get("Alias");
        String[] secrets = {"2", "QM_SECRET_1", key.get("StorePassword"), "QM_SECRET_2", key.get("KeyPassword")};
        Files.createDirectories(folder.resolve("work"));
        Path apk = folder.resolve("training.apk");
        try (ZipOutputStream zip = new ZipOutputStream(Files.newOutputStream(apk))) {
            zip.putNextEntry(new ZipEntry("AndroidManifest.xml"));
            zip.write(Files.readAllBytes(manifest));
            zip.putNextEntry(new ZipEntry("classes.dex"));
            zip.write(new byte[4096]);
            zip.closeEntry();
        }
        ToolHost host = new ToolHost();
        Hosted.preload(store, key.get("StorePassword"), alias, key.get("KeyPassword"));
        String manifestFolder = manifest.toAbsolutePath().getParent() + "/";
        String[][] requests = {
            {"run", "Manifest.jar", "0", manifestFolder, folder.resolve("work").toAbsolutePath() + "/",
             "com.example.training", "14", "Training", "18", "Training", "21", "1.0", "15", "0"},
            join(new String[] {"run", "JarSigner.jar"}, secrets, new String[] {"-verbose", "-keystore", store,
                "-storepass:env", "QM_SECRET_1", "-keypass:env", "QM_SECRET_2", apk.toString(), alias}),
            join(new String[] {"run", "ApkSign.jar"}, secrets, new String[] {"-keystore", store,
                "-storepass:env", "QM_SECRET_1", "-keypass:env", "QM_SECRET_2", "-alias", alias, apk.toString()}),
        };
        for (String[] request : requests) {
            int status = host.run(request);
            if (status != 0) {
                System.out.println("Exception: the training run of " + request[1] + " failed (status " + status + ")");
                return 1;
            }
        }
        return 0;
    }

    private static String[] join(String[]... parts) {
        List<String> all = new ArrayList<>();
        for (String[] part : parts) {
            all.addAll(Arrays.asList(part));
        }
        return all.toArray(new String[0]);
    }

    private int refuse(String[] request) {
        System.out.println("Exception: the tool host cannot read the request " + Arrays.toString(request));
        return 1;
    }

    private int run(String[] request) {
        String name = request[1];
        int variables = Integer.parseInt(request[2]);
        Map<String, String> environment = new HashMap<>();
        int at = 3;
        for (int i = 0; i < variables; ++i, at += 2) {
            environment.put(request[at], request[at + 1]);
        }
        String[] arguments = Arrays.copyOfRange(request, at, request.length);
        Archive archive;
        try {
            archive = archive(name);
        } catch (LaunchFailure e) {
            System.out.println(e.getMessage());
            return 1;
        }
        if (archive.run == null) {
            return NOT_HOSTED;
        }
        Thread thread = Thread.currentThread();
        ClassLoader previous = thread.getContextClassLoader();
        thread.setContextClassLoader(archive.loader);
        Hosted.setEnvironment(environment);
        try {
            return (Integer) archive.run.invoke(null, (Object) arguments);
        } catch (InvocationTargetException e) {
            System.out.println("Exception in thread \"main\" " + e.getCause());
            return 1;
        } catch (ReflectiveOperationException | RuntimeException e) {
            System.out.println("Exception: " + e);
            return 1;
        } finally {
            Hosted.setEnvironment(Map.of());
            thread.setContextClassLoader(previous);
        }
    }

    /** The archive `name` of the working folder, loaded once while its file stays the same. */
    private synchronized Archive archive(String name) throws LaunchFailure {
        Path file = Path.of(name).toAbsolutePath();
        String identity;
        try {
            BasicFileAttributes attributes = Files.readAttributes(file, BasicFileAttributes.class);
            identity = attributes.size() + "/" + attributes.lastModifiedTime().toMillis() + "/" + attributes.fileKey();
        } catch (IOException e) {
            throw new LaunchFailure("Error: Unable to access jarfile " + name);
        }
        Archive known = archives.get(name);
        if (known != null && known.identity.equals(identity)) {
            return known;
        }
        String mainClass;
        try (JarFile jar = new JarFile(file.toFile())) {
            Manifest manifest = jar.getManifest();
            mainClass = manifest == null ? null : manifest.getMainAttributes().getValue("Main-Class");
        } catch (IOException e) {
            throw new LaunchFailure("Error: Invalid or corrupt jarfile " + name);
        }
        if (mainClass == null) {
            throw new LaunchFailure("no main manifest attribute, in " + name);
        }
        URLClassLoader loader;
        try {
            loader = new URLClassLoader(new URL[] {file.toUri().toURL()}, ToolHost.class.getClassLoader());
        } catch (IOException e) {
            throw new LaunchFailure("Error: Unable to access jarfile " + name);
        }
        Method run = null;
        try {
            Class<?> main = Class.forName(mainClass.trim(), true, loader);
            Method method = main.getDeclaredMethod("run", String[].class);
            if (Modifier.isStatic(method.getModifiers()) && method.getReturnType() == int.class) {
                method.setAccessible(true);
                run = method;
            }
        } catch (NoSuchMethodException e) {
            // Not one of ours: the caller starts it in a runtime of its own.
        } catch (ClassNotFoundException | LinkageError e) {
            throw new LaunchFailure("Error: Could not find or load main class " + mainClass.trim() + " in " + name);
        }
        if (known != null) {
            try {
                known.loader.close();
            } catch (IOException e) {
                // The old loader only held the replaced file open.
            }
        }
        Archive archive = new Archive(identity, loader, run);
        archives.put(name, archive);
        return archive;
    }

    private static String[] read(DataInputStream in) throws IOException {
        int count;
        try {
            count = in.readInt();
        } catch (EOFException e) {
            return null;
        }
        String[] strings = new String[count];
        for (int i = 0; i < count; ++i) {
            byte[] bytes = new byte[in.readInt()];
            in.readFully(bytes);
            strings[i] = new String(bytes, StandardCharsets.UTF_8);
        }
        return strings;
    }
}
