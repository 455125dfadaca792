/*
 * Turns errno values into Russian clauses through two independent switches, one for the reason and
 * one for the advice. The error comes in as an argument and errno itself is not read, so a caller
 * must save it before another call overwrites it. The clauses start in lower case and have no full
 * stop, ready to be set inside a sentence.
 */
#include "platform/sysutils/SystemError.h"

#include <cerrno>

QString SystemErrorReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("нет прав доступа");
    case EROFS:
      return QStringLiteral("файловая система доступна только для чтения");
    case ENOSPC:
      return QStringLiteral("на диске не осталось места");
    case EDQUOT:
      return QStringLiteral("исчерпана дисковая квота пользователя");
    case ENOENT:
      return QStringLiteral("такого файла или папки нет");
    case ENOTDIR:
      return QStringLiteral("часть пути — файл, а не папка");
    case EISDIR:
      return QStringLiteral("это папка, а не файл");
    case EEXIST:
      return QStringLiteral("файл с таким именем уже есть");
    case ELOOP:
      return QStringLiteral("символические ссылки на пути замыкаются в круг или их слишком много");
    case ENAMETOOLONG:
      return QStringLiteral("путь слишком длинный");
    case EIO:
      return QStringLiteral("ошибка ввода-вывода на диске");
    case EBUSY:
      return QStringLiteral("файл занят другой программой");
    // EMFILE is the limit of this process, ENFILE that of the whole system.
    case EMFILE:
    case ENFILE:
      return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
      return QStringLiteral("не хватает памяти");
    case EFBIG:
      return QStringLiteral("файл слишком велик");
    case ETXTBSY:
      return QStringLiteral("файл выполняется и не может быть изменён");
    // On Linux EAGAIN has the same value, so a separate case for it would not compile.
    case EWOULDBLOCK:
      return QStringLiteral("файл заблокирован другой программой");
    default:
      // Keeps the number for support: EINVAL, 22 on Linux, ends in "с кодом 22".
      return QStringLiteral("системная ошибка с кодом %1").arg(error);
  }
}

// Groups codes by what the user can do, not by cause: EBUSY, ETXTBSY and EWOULDBLOCK have three
// reasons above but one advice here. Both switches name the same codes; one added only above would
// get the general advice.
QString SystemErrorAdvice(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("проверьте права доступа к файлу и его папке: нужны чтение и запись для вас");
    case EROFS:
      return QStringLiteral("укажите папку данных на диске, доступном для записи");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return QStringLiteral("освободите место на диске");
    // Creating a file also fails this way when its folder is missing, hence the mention of
    // folders.
    case ENOENT:
      return QStringLiteral("проверьте, что путь указан верно и его папки существуют");
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
      return QStringLiteral("проверьте путь");
    case EEXIST:
      return QStringLiteral("переименуйте или удалите мешающий файл");
    case ELOOP:
      return QStringLiteral("проверьте символические ссылки на пути");
    case EIO:
      return QStringLiteral("проверьте диск");
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
      return QStringLiteral("закройте другую программу, которая работает с файлом, и повторите");
    case EMFILE:
    case ENFILE:
    case ENOMEM:
      return QStringLiteral("закройте ненужные программы и повторите");
    default:
      return QStringLiteral("повторите действие; если ошибка не исчезнет, обратитесь к администратору");
  }
}
