package quillmere.tools;

/**
 * A failure that a tool reports in its output. The program that runs the tools reads
 * "Exception" in the output as failure, so the reported text always carries that word.
 */
final class ToolFailure extends Exception {
    private static final long serialVersionUID = 1L;
    /** The exit status of a failure that has no status of its own. */
    static final int FAILED = 1;

    /** The exit status, so that a caller can tell some failures apart without reading words. */
    final int status;

    ToolFailure(String message) {
        this(message, FAILED);
    }

    ToolFailure(String message, int status) {
        super(message);
        this.status = status;
    }

    ToolFailure(String message, Throwable cause) {
        super(message, cause);
        this.status = FAILED;
    }

    /** Prints the failure for the caller and gives the exit status. */
    static int report(Throwable e) {
        String text = e instanceof ToolFailure ? "Exception: " + e.getMessage() : e.toString();
        if (!text.contains("Exception")) {
            text = "Exception: " + text;
        }
        System.out.println(text);
        System.out.flush();
        return e instanceof ToolFailure ? ((ToolFailure) e).status : FAILED;
    }
}
